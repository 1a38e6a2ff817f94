/*
 * Builds, copies, runs and frees trees of objects whose components receive lifecycle and per-frame
 * calls. MakeObject gives an object its slot in objects_, and ActivateComponent enters a component
 * in live_, pendingStarts_ and both phase lists before its OnCreate. Step then walks those lists
 * by index, because a phase may add to them during the walk. Removal has two stages: RemoveNow
 * runs the closing phases, empties the slots and moves the object to graveyard_, and RunRemovals
 * or RemoveAllForLoad frees it. The lists hold raw pointers, so they must be compacted before
 * graveyard_ is cleared.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

Scene::Scene(Time& time, Random& random, Log& log, Services& services)
    : time_(time), random_(random), log_(log), services_(services) {
    routines_.SetLog(&log_);
}

Scene::~Scene() {
    // Routines and tweens hold weak references only; systems may refer to components, so
    // they go first, then the objects without running phases.
    routines_.StopAll();
    tweens_.Clear();
    systems_.clear();
    // Shared pointers held elsewhere can outlive the scene, so the objects are marked removed
    // before the scene lets go of them. No OnDisable or OnRemove runs here.
    for (auto& object : objects_) {
        if (object) {
            object->removed_ = true;
        }
    }
}

std::unique_ptr<Scene> Scene::MakeTemplateStore(Time& time, Random& random, Log& log,
                                                Services& services) {
    auto store = std::make_unique<Scene>(time, random, log, services);
    // Must be set before the first object is made: MakeObject copies the flag into isTemplate_ and
    // uses it to keep built_ false.
    store->templateStore_ = true;
    return store;
}

SceneObject& Scene::MakeObject(std::string name, Transform* parent, bool built) {
    auto object = MakePooled<SceneObject>(*this, std::move(name));
    // The index is read before the push, so it names the slot the object is about to take.
    // RemoveNow finds the owning pointer through it, and whoever compacts objects_ must rewrite
    // it.
    object->storeIndex_ = objects_.size();
    object->isTemplate_ = templateStore_;
    // While built_ is false, attaching components or switching the object on and off updates flags
    // only and runs no phases.
    object->built_ = built && !templateStore_;
    SceneObject& ref = *object;
    objects_.push_back(std::move(object));
    ++objectCount_;
    if (parent != nullptr) {
        if (&parent->object().scene() != this) {
            throw std::logic_error("cannot create " + ref.name() +
                                   " under an object of another scene");
        }
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
        parent->ChildListChanged();
    }
    // Comes after linking to the parent and uses the parent's state: an object made under an
    // inactive parent starts inactive in the tree although its own active_ flag may be on.
    ref.RefreshActiveInTree(parent == nullptr || parent->object().IsActiveInTree());
    return ref;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, true);
}

SceneObject& Scene::CreateUnbuilt(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, false);
}

void Scene::CompleteBuild(SceneObject& root) {
    if (templateStore_) {
        return;
    }
    // Mark the whole tree built first so that objects made or switched on by a creation phase
    // run their own phases normally.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->built_ = true;
        order.push_back(o);
        // Children are pushed in reverse so that the first child is popped first. For a root with
        // children A and B, where A has child C, the order is root, A, C, B.
        const auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->object());
        }
    }
    // Relies on parents coming before children in the order: each object reads its parent's
    // activeInTree_, which must already be up to date. Activity is settled for the whole tree
    // before the first phase runs.
    for (SceneObject* o : order) {
        const bool parentActive =
            o->transform_.parent() == nullptr || o->transform_.parent()->object().IsActiveInTree();
        o->RefreshActiveInTree(parentActive);
    }
    for (SceneObject* o : order) {
        if (o->IsRemoved() || !o->IsActiveInTree()) {
            continue;
        }
        // A creation phase may add components; walk by index.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // An earlier component's phase may have switched this object off. The rest are then
            // left uncreated until RefreshActivity activates them.
            if (!o->IsActiveInTree()) {
                break;
            }
            ActivateComponent(c);
        }
    }
}

// Copies depth first into unbuilt objects, so no phase sees a half-made tree. The map records
// original to copy for objects and components; Copy needs the complete map before it can redirect
// references.
SceneObject& Scene::CopyTree(const SceneObject& original, Transform* parent, CloneMap& map) {
    SceneObject& copy = MakeObject(original.name(), parent, false);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.active_ = original.active_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    map.objects.emplace(&original, &copy);
    for (const auto& component : original.components_) {
        auto clone = component->Clone();
        map.components.emplace(component.get(), clone.get());
        // The owner is set directly, without AttachComponent, so nothing here can activate the
        // clone; CompleteBuild does that once the whole copy is ready.
        clone->owner_ = &copy;
        copy.components_.push_back(std::move(clone));
    }
    for (const Transform* child : original.transform_.children()) {
        if (!child->IsRemoved()) {
            CopyTree(child->object(), &copy.transform_, map);
        }
    }
    return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, Transform* parent) {
    return Copy(original, parent, nullptr);
}

SceneObject& Scene::Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
    const std::pair<glm::vec3, glm::quat> pose{position, rotation};
    return Copy(original, parent, &pose);
}

// The order matters: copy the tree, place it, remap references, then run creation phases. OnCreate
// therefore sees the final pose and references that point into the copy.
SceneObject& Scene::Copy(const SceneObject& original, Transform* parent,
                         const std::pair<glm::vec3, glm::quat>* worldPose) {
    if (templateStore_) {
        throw std::logic_error("templates are not instantiated into the template store");
    }
    CloneMap map;
    SceneObject& root = CopyTree(original, parent, map);
    if (worldPose != nullptr) {
        root.transform_.SetPosition(worldPose->first);
        root.transform_.SetRotation(worldPose->second);
    }
    // Remapping waits for the full tree because a component may refer to an object copied after
    // it, such as a later sibling.
    RemapVisitor remap(map);
    for (const auto& [old, copy] : map.components) {
        copy->AcceptFields(remap);
    }
    CompleteBuild(root);
    return root;
}

// Inline on purpose: GCC takes an out-of-line function made only of prefetches for one without
// effects and drops the calls to it.
[[gnu::always_inline]] inline void PhaseList::Prefetch(std::size_t i, bool forUpdate) const {
    // Three steps, each reading only what the step before asked for: the component's header,
    // then (in the update walk) the further lines it says its update reads, then its object
    // and what its update reaches through its references.
    constexpr std::size_t kHeaderAhead = 16;
    // The distances stagger the work for one slot. Slot 16 has its header requested at i = 0, its
    // further lines at i = 6 and its owner at i = 12, so each step reads what an earlier one had
    // time to bring in.
    constexpr std::size_t kLinesAhead = 10;
    constexpr std::size_t kObjectAhead = 4;
    if (i + kHeaderAhead < items_.size() && items_[i + kHeaderAhead] != nullptr) {
        __builtin_prefetch(items_[i + kHeaderAhead]);
    }
    if (forUpdate && i + kLinesAhead < items_.size() && items_[i + kLinesAhead] != nullptr) {
        // Only where a component asks: lines nobody reads take the memory's time from the
        // ones that are read.
        const Component* ahead = items_[i + kLinesAhead];
        const auto* bytes = reinterpret_cast<const char*>(ahead);
        for (int line = 1; line < ahead->updateLines_; ++line) {
            __builtin_prefetch(bytes + line * kCacheLine);
        }
    }
    if (i + kObjectAhead < items_.size() && items_[i + kObjectAhead] != nullptr) {
        const Component* component = items_[i + kObjectAhead];
        __builtin_prefetch(component->owner_);
        if (forUpdate && component->prefetchesForUpdate_) {
            component->PrefetchForUpdate();
        }
    }
}

void Scene::Register(Component& component) {
    // The clamp also makes the narrowing to one byte lossless: an answer of 0 becomes 1 and 12
    // becomes 8.
    component.updateLines_ = static_cast<std::uint8_t>(std::clamp(component.UpdateLines(), 1, 8));
    component.liveIndex_ = live_.size();
    live_.push_back(&component);
    pendingStarts_.push_back(&component);
    // Components join both lists whether or not they have such a phase. Step drops one from a list
    // after a call that leaves its wantsUpdate_ or wantsAfterUpdate_ flag false.
    updaters_.Add(&component, component.updateSlot_);
    afterUpdaters_.Add(&component, component.afterUpdateSlot_);
}

void Scene::CompactPhaseLists(bool always) {
    // The flag is raised when a component is removed, so frames without removals skip the scan.
    // RunStarts takes out started entries itself.
    if (pendingStartsDirty_) {
        pendingStartsDirty_ = false;
        std::erase_if(pendingStarts_, [](Component* c) { return c->IsRemoved() || c->started_; });
    }
    // The lambda tells the list which slot field of the component belongs to it, since each
    // component carries one index per phase list.
    updaters_.Compact([](Component& c) -> std::size_t& { return c.updateSlot_; }, always);
    afterUpdaters_.Compact([](Component& c) -> std::size_t& { return c.afterUpdateSlot_; }, always);
}

void Scene::LogPhaseError(Component& component, std::string_view phase, std::string_view what) {
    // The message reads like "root/child (Squad.OnStart): reason"; a component without an owner
    // gets no path.
    const std::string where = component.HasOwner() ? component.object().Path() + " " : "";
    log_.Error(where + "(" + std::string(component.TypeName()) + "." + std::string(phase) +
               "): " + std::string(what));
    if (phaseErrorListener_) {
        // Guarded calls this from its catch block. An exception leaving the listener would pass
        // through Guarded and skip the decrement of phaseDepth_, leaving IsBusy true, so a
        // std::exception is logged here instead.
        try {
            phaseErrorListener_(component, phase, what);
        } catch (const std::exception& e) {
            log_.Error(std::string("recording the error failed: ") + e.what());
        }
    }
}

// Callers check that the object is active in the tree before calling. OnCreate runs once even for
// a disabled component; only OnEnable also needs enabled_.
void Scene::ActivateComponent(Component& c) {
    SceneObject& o = *c.owner_;
    if (o.IsRemoved() || templateStore_) {
        return;
    }
    if (!c.created_) {
        // Both flags here are set before their phase is called, so a phase that switches its own
        // object off and on, or throws, does not get the same call twice.
        c.created_ = true;
        Register(c);
        GuardedLifecycle(c, "OnCreate", [&] { c.OnCreate(); });
    }
    // Activity is checked again because OnCreate may have disabled the component or switched off
    // or removed its object.
    if (c.enabled_ && o.IsActiveInTree() && !o.IsRemoved() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        GuardedLifecycle(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Scene::DeactivateComponent(Component& c) {
    // Pairs OnDisable with an earlier OnEnable: a component that was never enabled, or was already
    // disabled, gets no call.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        GuardedLifecycle(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

// Walks down from the changed object, parents first, so each object computes its state from a
// parent already refreshed. Phases run only where the result differs from before.
void Scene::RefreshActivity(SceneObject& object) {
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->IsRemoved()) {
            continue;
        }
        const Transform* parent = o->transform_.parent();
        const bool was = o->activeInTree_;
        o->RefreshActiveInTree(parent == nullptr || parent->object().IsActiveInTree());
        if (o->activeInTree_ != was && o->built_ && !templateStore_) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // The state is read again for each component, since a phase may flip it through a
                // nested call. The remaining components then follow the new state, and the
                // created_ and enabledCalled_ flags absorb repeats.
                if (o->activeInTree_) {
                    ActivateComponent(c);
                } else {
                    DeactivateComponent(c);
                }
            }
        }
        // Read after the phases above, so children they attached or detached are taken into
        // account.
        const auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->object());
        }
    }
}

void Scene::Remove(SceneObject& object) {
    if (object.IsRemoved() || object.removalQueued_) {
        return;
    }
    // Keeps a second request in the same frame from queueing the object twice. The queue is worked
    // off at the end of Step, so a request made between frames waits for the next one.
    object.removalQueued_ = true;
    removals_.push_back(&object);
}

void Scene::RemoveNow(SceneObject& object) {
    if (object.IsRemoved()) {
        return;
    }
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (auto it = o->transform_.children().rbegin(); it != o->transform_.children().rend();
             ++it) {
            stack.push_back(&(*it)->object());
        }
    }
    // The whole tree is disabled before the first OnRemove, so OnRemove code finds its relatives
    // disabled but still linked and not yet marked removed.
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            DeactivateComponent(*o->components_[i]);
        }
    }
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Components on objects that were never active had no OnCreate, so they get no
            // OnRemove either.
            if (c.created_) {
                GuardedLifecycle(c, "OnRemove", [&] { c.OnRemove(); });
            }
        }
    }
    // Only the top object is unlinked. The links below it stay, as that part of the tree goes as a
    // whole.
    if (Transform* parent = object.transform_.parent_) {
        parent->RemoveChild(&object.transform_);
        object.transform_.parent_ = nullptr;
    }
    for (SceneObject* o : tree) {
        // A phase above may have called RemoveNow on part of this tree. Its slot has then been
        // moved out already, and going on would put a null in graveyard_ and lower objectCount_
        // twice.
        if (o->removed_) {
            continue;
        }
        o->removed_ = true;
        if (o->tracked_) {
            ++SceneObject::trackedRemovals_;
        }
        routines_.OwnerRemoved(*o);
        for (const auto& c : o->components_) {
            // A component that was never registered has no slot of its own, so the pointer is
            // compared before the slot is cleared. Slots are nulled, not erased, to keep the other
            // components' liveIndex_ valid and walks undisturbed.
            if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c.get()) {
                live_[c->liveIndex_] = nullptr;
                ++liveHoles_;
            }
            updaters_.Drop(c.get(), c->updateSlot_);
            afterUpdaters_.Drop(c.get(), c->afterUpdateSlot_);
            pendingStartsDirty_ = true;
        }
        // Keep the memory until the end of the frame: code of a removed component may still be
        // running further up the stack.
        graveyard_.push_back(std::move(objects_[o->storeIndex_]));
        --objectCount_;
    }
}

void Scene::MarkSurvivesLoad(SceneObject& object) {
    // Only whole trees survive: the mark goes on the root.
    SceneObject* root = &object;
    while (root->transform_.parent() != nullptr) {
        root = &root->transform_.parent()->object();
    }
    root->survivesLoad_ = true;
}

void Scene::RemoveAllForLoad() {
    if (IsBusy() || removingAll_) {
        throw std::logic_error(
            "the scene cannot be emptied during a frame or a removal phase; "
            "Engine::LoadSceneNow loads at the frame's end");
    }
    removingAll_ = true;
    // Lowers the flag on each way out, including an exception.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{removingAll_};
    // Roots() returns its own vector, so the removals cannot disturb this loop.
    for (SceneObject* root : Roots()) {
        if (!root->survivesLoad_) {
            RemoveNow(*root);
        }
    }
    removals_.clear();
    // Has to come before graveyard_.clear(), while the removed components these lists point to
    // still exist.
    CompactPhaseLists(true);
    graveyard_.clear();
    // Closing the gaps moves survivors, so their indexes are rewritten: slots A, null, B become A,
    // B, and B's storeIndex_ goes from 2 to 1.
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->storeIndex_ = i;
    }
    std::erase(live_, nullptr);
    liveHoles_ = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        live_[i]->liveIndex_ = i;
    }
}

std::vector<SceneObject*> Scene::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objectCount_);
    for (const auto& o : objects_) {
        if (o && !o->IsRemoved()) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->IsRemoved() && o->transform_.parent() == nullptr) {
            out.push_back(o.get());
        }
    }
    return out;
}

SceneObject* Scene::FindObject(std::string_view path) const {
    // For "ui/panel/title" the root name is "ui" and "panel/title" goes to Transform::Find. Root
    // names may repeat, so a failed search below one root moves on to the next.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : Roots()) {
        if (root->name() == rootName) {
            if (slash == std::string_view::npos) {
                return root;
            }
            if (Transform* t = root->transform_.Find(path.substr(slash + 1))) {
                return &t->object();
            }
        }
    }
    return nullptr;
}

void Scene::RunStarts() {
    // Starts may create objects whose own starts also come before their first update; those
    // are appended to the list and reached by this same walk.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // Components that are not live now stay in the list and get their OnStart in the first
        // frame that finds them live.
        if (!c->started_ && !c->IsRemoved() && c->IsLive()) {
            c->started_ = true;
            Guarded(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    std::erase_if(pendingStarts_, [](Component* c) { return c->started_; });
}

void Scene::RemoveAfter(SceneObject& object, float seconds) {
    if (object.IsRemoved()) {
        return;
    }
    // Like a routine's wait: due in a later frame, never in the one that asks.
    const double due = time_.time + std::max(0.0, static_cast<double>(seconds));
    // frameCount rises only at the end of Step, so the running frame is frameCount + 1. With
    // frameCount 7, a request inside Step waits for frame 9 at the earliest, and one made between
    // frames for frame 8.
    const long current = stepping_ > 0 ? time_.frameCount + 1 : time_.frameCount;
    // Holds the object weakly, so a pending timer does not keep it in memory. Negative delays were
    // raised to 0 above.
    timedRemovals_.push({due, current + 1, timedRemovalCount_++, object.shared_from_this()});
}

void Scene::RunTimedRemovals() {
    const long frame = time_.frameCount + 1;  // the frame being stepped, as routines count
    std::vector<TimedRemoval> notYet;
    while (!timedRemovals_.empty() && timedRemovals_.top().time <= time_.time + 1e-9) {
        TimedRemoval due = timedRemovals_.top();
        timedRemovals_.pop();
        // Entries that are due by time but asked for in this frame are set aside, as they would
        // otherwise block later entries in the queue. They go back in after the loop.
        if (due.frame > frame) {
            notYet.push_back(std::move(due));
            continue;
        }
        const std::shared_ptr<SceneObject> object = due.object.lock();
        if (object != nullptr && !object->IsRemoved()) {
            // Only queues the object; RunRemovals carries it out at the end of this same frame.
            Remove(*object);
        }
    }
    for (TimedRemoval& later : notYet) {
        timedRemovals_.push(std::move(later));
    }
}

void Scene::RunRemovals() {
    // A removal phase may ask for more removals; they happen in this same pass.
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        // Queued pointers remain valid even if RemoveNow already took the object, because
        // graveyard_ is cleared only after this loop; the repeated call returns at once.
        RemoveNow(*removals_[i]);
    }
    removals_.clear();
    CompactPhaseLists();
    graveyard_.clear();
    // Compacts only when more than half the slots are empty: of 100 slots, 49 objects trigger it
    // and 50 do not. Lists of up to 64 slots are left alone, which keeps the rewriting of indexes
    // rare.
    if (objects_.size() > 64 && objectCount_ * 2 < objects_.size()) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->storeIndex_ = i;
        }
    }
    if (live_.size() > 64 && liveHoles_ * 2 > live_.size()) {
        std::erase(live_, nullptr);
        liveHoles_ = 0;
        for (std::size_t i = 0; i < live_.size(); ++i) {
            live_[i]->liveIndex_ = i;
        }
    }
}

void Scene::Step(float unscaledDelta) {
    if (stepping_ > 0) {
        throw std::logic_error("Scene::Step called from inside a frame");
    }
    ++stepping_;
    time_.Advance(unscaledDelta);
    routines_.MakeCurrent();
    // Routines are told the number of the frame now running, one above frameCount, which matches
    // RemoveAfter and RunTimedRemovals.
    routines_.SetClock(time_.time, time_.frameCount + 1);

    RunStarts();
    // Walked by index because a system may create another through System(), which can reallocate
    // the vector.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i].second->BeforeUpdates();
    }
    // The count is fixed before the walk, so components created by an update are not updated in
    // this frame.
    const std::size_t updateCount = updaters_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        updaters_.Prefetch(i, true);
        Component* c = updaters_[i];
        // Requiring started_ guarantees that OnStart comes before the first update, also for
        // components that were inactive during RunStarts.
        if (c != nullptr && c->started_ && c->IsLive()) {
            Guarded(*c, "OnUpdate", [&] { c->OnUpdate(); });
            if (!c->wantsUpdate_) {
                updaters_.Drop(c, c->updateSlot_);
            }
        }
    }
    routines_.Tick(time_.time, time_.frameCount + 1);
    RunTimedRemovals();
    tweens_.Update(time_.deltaTime, &log_);
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        systems_[i].second->AfterTweens();
    }
    // Components created during the updates are counted here, but they have not started, so the
    // check below skips them until the next frame.
    const std::size_t lateCount = afterUpdaters_.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        afterUpdaters_.Prefetch(i, false);
        Component* c = afterUpdaters_[i];
        if (c != nullptr && c->started_ && c->IsLive()) {
            Guarded(*c, "OnAfterUpdate", [&] { c->OnAfterUpdate(); });
            if (!c->wantsAfterUpdate_) {
                afterUpdaters_.Drop(c, c->afterUpdateSlot_);
            }
        }
    }
    // Runs while stepping_ is still raised, so an OnRemove that calls Step or RemoveAllForLoad
    // gets a std::logic_error.
    RunRemovals();
    ++time_.frameCount;
    --stepping_;
}

}  // namespace platform
