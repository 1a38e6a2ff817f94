#pragma once
// Internal: whether two convex shapes overlap (touching counts).

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

namespace platform::detail {

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB);

}  // namespace platform::detail
