#pragma once
// PhysicsWorld: a scene's colliders and rigid bodies (Bullet underneath), made on first use by
// scene.System<PhysicsWorld>() and owned by the scene; objects take their colliders and bodies
// with them when they go, scene reloads included.
//
// Once a frame, at step 3 of the frame (before the updates, see Scene.h), the world
//   1. brings every collider to its object's current world pose: the poses as the previous
//      frame's updates, routines, tweens and posing left them;
//   2. integrates the rigid bodies over the frame's delta time (at most 0.05 s) and writes their
//      poses back to their transforms;
//   3. finds the trigger pairs that began to overlap since the last frame and delivers them.
//
// Trigger contacts. A pair of colliders of which at least one is a trigger reports once, when
// it begins to overlap (touching counts): every component of each side's object, enabled or not,
// hears OnTriggerContact with the other side's collider. A pair that stays overlapping reports
// nothing more; one that separates and meets again reports again. A collider that is switched
// off, deactivated or removed ends its pairs; switched on again while still overlapping, it
// reports again. Two non-trigger colliders never report, nor two colliders of the same object,
// nor a rigid body and the colliders below it in the hierarchy (it carries them).
// Pairs are delivered in registration order of their colliders, the earlier-registered side
// first, from a snapshot taken before any handler runs: a pair is skipped when either collider
// has been switched off or removed by an earlier handler, and once begun both sides hear of it,
// except a side whose own object a handler has removed.
//
// Layers. Each collider is on its object's layer (0-31). Pairs of layers that do not meet in
// the layer matrix are dropped before any shape test, for trigger contacts and for body contacts
// alike. The matrix comes from the PhysicsSettings asset when the content has one (see
// PhysicsSettings.h) and can be set at any time.
//
// Queries see every registered collider, triggers included, at its current pose, even in the
// middle of a frame after something moved; results come in registration order.

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/LayerMatrix.h"
#include "platform/scene/Scene.h"

namespace platform {

class Collider;
class RigidBody;
class PhysicsSettings;
namespace detail {
class BulletWorld;
}

class PhysicsWorld final : public SceneSystem {
public:
    static constexpr LayerMask kAllLayers{0xFFFFFFFFu};

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Every collider on a layer of `mask` that overlaps the sphere.
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                         LayerMask mask = kAllLayers);
    // The colliders on a layer of `mask` that overlap the box (half extents, turned by
    // `rotation`), written to `results` up to its size, the earliest-registered first. Returns
    // how many were written.
    int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                   std::span<Collider*> results, LayerMask mask = kAllLayers);

    const LayerMatrix& layerMatrix() const;
    void SetLayerMatrix(const LayerMatrix& matrix);
    // Throws std::out_of_range for a layer outside 0-31.
    void SetLayersCollide(int a, int b, bool collide);
    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);
    // Takes gravity and layer matrix from the asset. A bad asset is logged as an error naming
    // it, and the settings stay as they were.
    void ApplySettings(const PhysicsSettings& settings);

    std::size_t colliderCount() const;

    void BeforeUpdates() override;

private:
    friend class Collider;
    friend class RigidBody;

    Scene& scene_;
    std::unique_ptr<detail::BulletWorld> impl_;
};

}  // namespace platform
