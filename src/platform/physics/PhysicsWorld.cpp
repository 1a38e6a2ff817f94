/*
 * Puts a thin front on BulletWorld, which holds the gravity and layer matrix that the getters,
 * setters and queries here pass through to. Construction tries to load the settings asset and
 * apply it, and BeforeUpdates then steps the world by the frame's delta time.
 */
#include "platform/physics/PhysicsWorld.h"

#include <stdexcept>

#include "platform/content/Resources.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSettings.h"

namespace platform {

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene), impl_(std::make_unique<detail::BulletWorld>(scene)) {
    // With no Resources service or no asset, the world keeps the settings it was built with. A
    // load that throws is logged instead of stopping the scene from getting its world.
    if (auto* resources = scene.services().Find<Resources>()) {
        try {
            if (auto settings = resources->Load<PhysicsSettings>(PhysicsSettings::kResourcePath)) {
                ApplySettings(*settings);
            }
        } catch (const std::exception& e) {
            scene_.log().Error("physics settings \"" + std::string(PhysicsSettings::kResourcePath) +
                               "\" could not be loaded: " + e.what());
        }
    }
}

// Defined here because destroying the unique_ptr needs the complete BulletWorld type, which the
// header only declares.
PhysicsWorld::~PhysicsWorld() = default;

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask) {
    return impl_->OverlapSphere(center, radius, mask);
}

int PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                             std::span<Collider*> results, LayerMask mask) {
    return impl_->OverlapBox(center, halfExtents, rotation, results, mask);
}

const LayerMatrix& PhysicsWorld::layerMatrix() const {
    return impl_->layerMatrix();
}

void PhysicsWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    impl_->SetLayerMatrix(matrix);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    // Edits a copy, so a layer out of range throws before the world's own matrix is touched.
    LayerMatrix matrix = impl_->layerMatrix();
    matrix.Set(a, b, collide);
    impl_->SetLayerMatrix(matrix);
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->SetGravity(gravity);
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    LayerMatrix matrix;
    // The conversion comes before both setters, so one bad layer pair leaves gravity unchanged
    // too.
    try {
        matrix = settings.ToLayerMatrix();
    } catch (const std::exception& e) {
        scene_.log().Error(std::string(e.what()) + "; the physics settings stay as they were");
        return;
    }
    impl_->SetLayerMatrix(matrix);
    impl_->SetGravity(settings.gravity);
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliderCount();
}

void PhysicsWorld::BeforeUpdates() {
    impl_->Step(scene_.time().deltaTime);
}

}  // namespace platform
