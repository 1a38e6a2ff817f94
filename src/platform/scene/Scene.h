#pragma once
// Scene: owns every scene object and runs the frame.
//
// The frame, in this fixed order (Step):
//   1. time advances (delta, game time, frame count)
//   2. start: every created, active and enabled component that has not started yet, once
//   3. trigger contacts found since the last frame are delivered (physics, a SceneSystem)
//   4. every-frame updates, in creation order
//   5. routines whose wait is over resume
//   6. tweens advance
//   7. animation posing (a SceneSystem)
//   8. after-update phases, in creation order
//   9. removals asked for during the frame are carried out; removed objects are freed
// Creation (OnCreate, then OnEnable) runs when an object is made or first switched on.
// An exception escaping one component's phase is logged at error level with the object's path
// and the frame goes on with the next component.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <queue>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/PhaseList.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Services.h"
#include "platform/scene/Tweens.h"

namespace platform {

// A per-scene facility that takes part in the frame (physics, animation, rendering lists).
// Made on first use by Scene::System<S>(), with a constructor taking the Scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void BeforeUpdates() {}  // step 3
    virtual void AfterTweens() {}    // step 7
};

class Scene {
public:
    Scene(Time& time, Random& random, Log& log, Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A storage scene for templates: its objects never run phases or take part in frames.
    static std::unique_ptr<Scene> MakeTemplateStore(Time& time, Random& random, Log& log,
                                                    Services& services);
    bool IsTemplateStore() const { return templateStore_; }

    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    // The running game's services (resources, the screen, ...), owned by the engine.
    Services& services() { return services_; }
    RoutineScheduler& routines() { return routines_; }
    Tweens& tweens() { return tweens_; }

    // A new live object with no components (phases of components added later run at once).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` (a template or a live object) with fresh identity; references inside
    // the original's tree point into the copy. The copy keeps the original's local placement
    // under `parent`.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // The same, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                             Transform* parent = nullptr);

    // Building without phases (content loading): make the tree, then CompleteBuild its root.
    SceneObject& CreateUnbuilt(std::string name, Transform* parent = nullptr);
    void CompleteBuild(SceneObject& root);

    // Removal of the object and everything below it, at the end of the frame or at once.
    void Remove(SceneObject& object);
    void RemoveNow(SceneObject& object);
    // Removes the object (as Remove does) in the first frame at or past `seconds` of game time
    // from now, at the step where routines resume; nothing happens if it went before. Cheaper
    // than a routine that waits and removes, for things made by the thousand (bullets).
    void RemoveAfter(SceneObject& object, float seconds);
    // The object (a root) survives scene loads.
    void MarkSurvivesLoad(SceneObject& object);
    // Removes every object that does not survive scene loads (removal phases run), at once.
    // Only between frames (Engine::LoadSceneNow): during a frame or from a removal phase it
    // throws std::logic_error, since the caller's own code would run on in freed objects.
    void RemoveAllForLoad();

    // One frame of `unscaledDelta` seconds. Called from inside a frame it throws
    // std::logic_error.
    void Step(float unscaledDelta);
    // True while a frame is being run (its phases, routines, tweens and removals).
    bool IsStepping() const { return stepping_ > 0; }
    // True while a frame runs or any component's phase is on the stack (a creation or removal
    // outside a frame): emptying the scene now would free code that is still running.
    bool IsBusy() const { return stepping_ > 0 || phaseDepth_ > 0; }

    // Active and enabled components of a type, in creation order.
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;
    template <typename T>
    T* FindComponent() const {
        auto all = FindComponents<T>();
        return all.empty() ? nullptr : all.front();
    }
    // Live objects in creation order (removed ones excluded).
    std::vector<SceneObject*> Objects() const;
    std::vector<SceneObject*> Roots() const;
    SceneObject* FindObject(std::string_view path) const;  // "root/child/..."
    std::size_t ObjectCount() const { return objectCount_; }

    template <typename S>
    S& System();
    template <typename S>
    S* FindSystem() const;

    // Calls a phase, logging what escapes it with the object's path.
    template <typename Call>
    void Guarded(Component& component, std::string_view phase, Call&& call) {
        ++phaseDepth_;
        try {
            call();
        } catch (const std::exception& e) {
            LogPhaseError(component, phase, e.what());
        } catch (...) {
            LogPhaseError(component, phase, "unknown error");
        }
        --phaseDepth_;
    }
    void LogPhaseError(Component& component, std::string_view phase, std::string_view what);
    // Told of every error that escapes a phase, after it is logged (crash reports listen).
    using PhaseErrorListener =
        std::function<void(Component& component, std::string_view phase, std::string_view what)>;
    void SetPhaseErrorListener(PhaseErrorListener listener) {
        phaseErrorListener_ = std::move(listener);
    }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    SceneObject& MakeObject(std::string name, Transform* parent, bool built);
    SceneObject& CopyTree(const SceneObject& original, Transform* parent, CloneMap& map);
    // Copies the tree, places it (world pose when given), remaps references, runs creation.
    SceneObject& Copy(const SceneObject& original, Transform* parent,
                      const std::pair<glm::vec3, glm::quat>* worldPose);
    void Register(Component& component);
    // The object's hierarchy activity may have changed: run enable/disable (and creation).
    void RefreshActivity(SceneObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void RunStarts();
    void RunRemovals();
    // Drops removed, started and idle components from the phase lists; runs before removed
    // objects are freed.
    void CompactPhaseLists(bool always = false);

    Time& time_;
    Random& random_;
    Log& log_;
    Services& services_;
    bool templateStore_ = false;
    RoutineScheduler routines_;
    Tweens tweens_;
    std::vector<std::shared_ptr<SceneObject>> objects_;  // slot per object, nullptr once removed
    std::size_t objectCount_ = 0;
    std::vector<Component*> live_;  // created components in creation order (null: removed)
    std::size_t liveHoles_ = 0;     // nulls in live_
    // The start list may hold removed components.
    bool pendingStartsDirty_ = false;
    // Subsets of live_, in the same order: not started yet; with an update; with an after-update.
    std::vector<Component*> pendingStarts_;
    PhaseList updaters_;
    PhaseList afterUpdaters_;
    std::vector<SceneObject*> removals_;  // asked for during the frame
    struct TimedRemoval {
        double time;
        long frame;           // not before this frame either
        std::uint64_t order;  // ties go in the order asked
        std::weak_ptr<SceneObject> object;
        friend bool operator>(const TimedRemoval& a, const TimedRemoval& b) {
            return a.time != b.time ? a.time > b.time : a.order > b.order;
        }
    };
    std::priority_queue<TimedRemoval, std::vector<TimedRemoval>, std::greater<>> timedRemovals_;
    std::uint64_t timedRemovalCount_ = 0;
    void RunTimedRemovals();
    std::vector<std::shared_ptr<SceneObject>> graveyard_;  // removed, freed at the end of frame
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    int stepping_ = 0;
    int phaseDepth_ = 0;
    bool removingAll_ = false;
    PhaseErrorListener phaseErrorListener_;
};

template <typename T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* c : live_) {
        if (c == nullptr || c->IsRemoved()) {
            continue;
        }
        if (!includeInactive && !c->IsLive()) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(c)) {
            found.push_back(typed);
        }
    }
    return found;
}

template <typename S>
S& Scene::System() {
    if (S* existing = FindSystem<S>()) {
        return *existing;
    }
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    systems_.emplace_back(std::type_index(typeid(S)), std::move(system));
    return ref;
}

template <typename S>
S* Scene::FindSystem() const {
    for (const auto& [type, system] : systems_) {
        if (type == std::type_index(typeid(S))) {
            return static_cast<S*>(system.get());
        }
    }
    return nullptr;
}

}  // namespace platform
