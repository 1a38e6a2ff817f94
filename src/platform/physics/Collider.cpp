/*
 * Keeps a collider's shape data and tells the physics world when it changes. Enabling registers it
 * with the scene's PhysicsWorld; disabling unregisters it and may then call the switch-off
 * listeners. Setters store first and notify second, and only store while world_ is null, so a
 * collider can be set up before it is enabled.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace platform {

// A field left out of this list silently starts at its default in the copy, so a new shape field
// must be added here too.
Collider::Collider(const Collider& other)
    : ComponentBase<Collider>(other),
      shape_(other.shape_),
      center_(other.center_),
      size_(other.size_),
      radius_(other.radius_),
      height_(other.height_),
      vertices_(other.vertices_),
      isTrigger_(other.isTrigger_) {}

void Collider::OnEnable() {
    PhysicsWorld& world = scene().System<PhysicsWorld>();
    world.impl_->Register(*this, world);
}

void Collider::OnDisable() {
    if (world_ != nullptr) {
        world_->impl_->Unregister(*this);
    }
    // The enabled flag tells the cases apart, so it must already be cleared when SetEnabled(false)
    // gets here.
    if (IsEnabled() || switchOffListeners_.empty()) {
        return;  // its object hidden or removed, not the collider switched off
    }
    std::erase_if(switchOffListeners_, [](const SwitchOffListener& l) { return !l.owner; });
    // Listeners may add listeners or switch the collider on and off again: a copy is walked.
    const std::vector<SwitchOffListener> listeners = switchOffListeners_;
    for (const SwitchOffListener& listener : listeners) {
        // Tested again because a listener called earlier in this walk may have removed this owner.
        if (listener.owner) {
            listener.call();
        }
    }
}

void Collider::WhenSwitchedOff(Component& owner, std::function<void()> listener) {
    switchOffListeners_.push_back({MakeRef(owner), std::move(listener)});
}

void Collider::Changed() {
    if (world_ != nullptr) {
        world_->impl_->Changed(*this);
    }
}

void Collider::SetShape(ColliderShape shape) {
    shape_ = shape;
    Changed();
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    Changed();
}

void Collider::SetSize(glm::vec3 size) {
    size_ = size;
    Changed();
}

void Collider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

void Collider::SetHeight(float height) {
    height_ = height;
    Changed();
}

void Collider::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    Changed();
}

void Collider::SetTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    Changed();
}

}  // namespace platform
