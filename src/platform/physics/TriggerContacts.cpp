#include "platform/physics/TriggerContacts.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace platform::detail {

namespace {

// Every component of `self`'s object hears of `other`. Handlers may add or remove components
// and objects, so the list is copied and each entry checked before its call.
void DeliverSide(Scene& scene, Collider& self, Collider& other) {
    if (self.IsRemoved()) {
        return;
    }
    const std::vector<std::shared_ptr<Component>> components = self.object().components();
    for (const auto& component : components) {
        if (component->IsRemoved()) {
            continue;
        }
        scene.Guarded(*component, "OnTriggerContact",
                      [&] { PhaseAccess::TriggerContact(*component, other); });
    }
}

}  // namespace

void TriggerContacts::Update(std::vector<Overlap>& overlapping) {
    auto keyOf = [](const Overlap& o) {
        return Key{o.first->registration(), o.second->registration()};
    };
    std::sort(overlapping.begin(), overlapping.end(),
              [&](const Overlap& a, const Overlap& b) { return keyOf(a) < keyOf(b); });
    current_.clear();
    begun_.clear();
    auto old = previous_.begin();
    for (const Overlap& o : overlapping) {
        const Key key = keyOf(o);
        current_.push_back(key);
        old = std::lower_bound(old, previous_.end(), key);
        if (old == previous_.end() || *old != key) {
            begun_.push_back({MakeRef(*o.first), MakeRef(*o.second), key});
        }
    }
    std::swap(previous_, current_);
}

void TriggerContacts::Deliver(Scene& scene) {
    const std::vector<Begun> begun = std::move(begun_);
    begun_.clear();
    for (const Begun& contact : begun) {
        // Skipped when an earlier handler switched either collider off or removed it (a
        // collider switched off and on again has a new registration).
        Collider* first = contact.first.Get();
        Collider* second = contact.second.Get();
        if (first == nullptr || second == nullptr || first->registration() != contact.key.first ||
            second->registration() != contact.key.second) {
            continue;
        }
        // Handlers may switch either collider off or remove either object: the second side
        // hears of the contact all the same unless its own object is gone, and both objects
        // stay in memory until the pair is done.
        const std::shared_ptr<SceneObject> keepFirst = first->object().shared_from_this();
        const std::shared_ptr<SceneObject> keepSecond = second->object().shared_from_this();
        DeliverSide(scene, *first, *second);
        DeliverSide(scene, *second, *first);
    }
}

}  // namespace platform::detail
