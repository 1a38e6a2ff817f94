#include "platform/physics/ConvexOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace platform::detail {

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
    // GJK on the shapes' cores (a sphere's centre, a capsule's segment, the exact box) answers
    // "do they intersect" without a penetration depth; the margins (radii) are added after.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, result)) {
        return true;  // the cores intersect or touch
    }
    return result.distance <= a.getMargin() + b.getMargin();
}

}  // namespace platform::detail
