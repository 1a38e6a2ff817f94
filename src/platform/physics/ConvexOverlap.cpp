/*
 * Tells whether two convex shapes meet, without contact points or depth. SphereOverlap compares
 * squared distances for the shapes it has a formula for and hands the rest to ConvexOverlap, which
 * runs GJK. Poses must be rotation and translation only.
 */
#include "platform/physics/ConvexOverlap.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace platform::detail {

bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
    // GJK on the shapes' cores (a sphere's centre, a capsule's segment, the exact box) answers
    // "do they intersect" without a penetration depth; the margins (radii) are added after.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    // False also comes back when GJK fails to converge, so such a pair counts as overlapping.
    if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, result)) {
        return true;  // the cores intersect or touch
    }
    // Spheres of radius 0.5 and 1 with centres 1.4 apart overlap: core distance 1.4, margins 1.5.
    return result.distance <= a.getMargin() + b.getMargin();
}

bool SphereOverlap(const btVector3& center, btScalar radius, const btConvexShape& shape,
                   const btTransform& pose) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
            return center.distance2(pose.getOrigin()) <= reach * reach;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btVector3 axis = pose.getBasis().getColumn(capsule.getUpAxis());
            const btScalar half = capsule.getHalfHeight();
            // Clamping gives the nearest point of the segment, whose half length leaves out the
            // caps. With half 1, a centre 3 along the axis is measured from 1, so 2 away.
            const btScalar along = btClamped(axis.dot(center - pose.getOrigin()), -half, half);
            const btScalar reach = radius + capsule.getRadius();
            return center.distance2(pose.getOrigin() + axis * along) <= reach * reach;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 local = pose.invXform(center);
            // The centre clamped to the box is its nearest point; a centre inside stays put,
            // giving distance 0 and an overlap at any radius.
            btVector3 nearest = local;
            nearest.setMax(-half);
            nearest.setMin(half);
            return local.distance2(nearest) <= radius * radius;
        }
        default: {
            // A Bullet sphere's margin is its radius, so ConvexOverlap treats the probe as a point
            // and adds the radius back.
            const btSphereShape probe(radius);
            return ConvexOverlap(probe, btTransform(btQuaternion::getIdentity(), center), shape,
                                 pose);
        }
    }
}

}  // namespace platform::detail
