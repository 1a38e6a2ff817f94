#pragma once
// RigidBody: makes its object's Collider a dynamic body. The scene's PhysicsWorld integrates it
// once a frame, at the frame's delta time, under gravity and contacts with the other non-trigger
// colliders, and writes the pose back to the object's transform. Its centre of mass is the
// collider's centre (for a convex mesh, the centre of the hull's volume).
//
// Without an enabled Collider on the same object the body does nothing until one arrives.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;
namespace detail {
class BulletWorld;
struct ColliderEntry;
}  // namespace detail

class RigidBody : public ComponentBase<RigidBody> {
public:
    static constexpr std::string_view kTypeName = "RigidBody";

    RigidBody() = default;
    // A copy takes mass and gravity flag, never the registration or the motion.
    RigidBody(const RigidBody& other);

    template <typename V>
    void VisitFields(V& v) {
        v("mass", mass_);
        v("useGravity", useGravity_);
    }

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    // A force (mass x units per second squared) acting at a world point during the next physics
    // step only, not an impulse: over that step it changes the velocity by force / mass x step
    // and, off the centre of mass, the spin by the torque it makes. Forces added before a step
    // add up. Nothing happens while the body is not simulated.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint);
    void AddForce(glm::vec3 force);

    // World units per second; radians per second about the world axes.
    glm::vec3 velocity() const { return velocity_; }
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void SetVelocity(glm::vec3 velocity);
    void SetAngularVelocity(glm::vec3 radiansPerSecond);

    // Integrated by the world (an enabled Collider shares its object).
    bool IsSimulated() const { return attached_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class detail::BulletWorld;

    float mass_ = 1.0f;
    bool useGravity_ = true;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Forces of the coming step. For forces at points, the sums of force and of point x force
    // give the torque about the centre of mass wherever that is at the step.
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingPointForce_{0.0f};
    glm::vec3 pendingMoment_{0.0f};

    PhysicsWorld* world_ = nullptr;
    detail::ColliderEntry* attached_ = nullptr;
};

}  // namespace platform
