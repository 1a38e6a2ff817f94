#pragma once
// Internal: whether two convex shapes overlap (touching counts).

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

namespace platform::detail {

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB);

// The same for a sphere against a shape, in closed form for spheres, capsules and boxes.
bool SphereOverlap(const btVector3& center, btScalar radius, const btConvexShape& shape,
                   const btTransform& pose);

}  // namespace platform::detail
