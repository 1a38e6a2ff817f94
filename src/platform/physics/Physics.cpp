/*
 * Hands the two physics component types and the settings asset type to the registry.
 */
#include "platform/physics/Physics.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Collider>();
    registry.Register<RigidBody>();
    registry.RegisterAsset<PhysicsSettings>();
}

}  // namespace platform
