/*
 * Holds a body's motion settings and links it to the scene's BulletWorld while enabled. The
 * setters store their value first and notify the world only when world_ is set, so values set
 * earlier are kept. Forces are just summed here for the coming step, and are dropped while
 * attached_ is null.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace platform {

RigidBody::RigidBody(const RigidBody& other)
    : ComponentBase<RigidBody>(other), mass_(other.mass_), useGravity_(other.useGravity_) {}

void RigidBody::OnEnable() {
    PhysicsWorld& world = scene().System<PhysicsWorld>();
    world.impl_->Register(*this, world);
}

void RigidBody::OnDisable() {
    if (world_ != nullptr) {
        world_->impl_->Unregister(*this);
    }
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    if (world_ != nullptr) {
        world_->impl_->Changed(*this);
    }
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (world_ != nullptr) {
        world_->impl_->Changed(*this);
    }
}

void RigidBody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint) {
    if (attached_ == nullptr) {
        return;
    }
    pendingPointForce_ += force;
    // The moment is about the world origin; about a centre c the torque is pendingMoment_ -
    // cross(c, pendingPointForce_). Force (0, 0, 2) at (3, 0, 0) adds (0, -6, 0), which about c =
    // (1, 0, 0) is a torque of (0, -4, 0).
    pendingMoment_ += glm::cross(worldPoint, force);
}

void RigidBody::AddForce(glm::vec3 force) {
    if (attached_ == nullptr) {
        return;
    }
    // Kept apart from pendingPointForce_, since a force without a point must not enter the torque
    // sum.
    pendingForce_ += force;
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
    velocity_ = velocity;
    if (world_ != nullptr) {
        world_->impl_->SetVelocities(*this);
    }
}

void RigidBody::SetAngularVelocity(glm::vec3 radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (world_ != nullptr) {
        world_->impl_->SetVelocities(*this);
    }
}

}  // namespace platform
