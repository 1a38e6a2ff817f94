#pragma once
// Physics: colliders, layers, trigger contacts, overlap queries and rigid bodies, on Bullet.
//
//   Collider.h         a contact volume (sphere, box, capsule, cylinder, convex mesh; trigger)
//   RigidBody.h        makes an object's collider a dynamic body; forces at points
//   PhysicsWorld.h     a scene's physics: the frame's step, trigger contacts, overlap queries
//   LayerMatrix.h      which layers meet
//   PhysicsSettings.h  the settings asset: gravity and the layer pairs that do not meet
//
// Bullet stays inside this folder; the Bullet*.h, ConvexOverlap.h, LayerBroadphase.h and
// TriggerContacts.h headers are its internals.

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform {

// Lets content name Collider, RigidBody and the PhysicsSettings asset.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
