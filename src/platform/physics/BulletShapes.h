#pragma once
// Internal: the Bullet shape of a collider at a given lossy scale.

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform::detail {

struct BuiltShape {
    std::unique_ptr<btConvexShape> shape;
    // Where the shape's origin (its centre of mass) sits in the object's local axes, scale
    // applied: the collider's centre, plus the hull's centroid for a convex mesh.
    glm::vec3 origin{0.0f};
};

// Shapes have no collision margin beyond their own geometry, so overlap tests are exact.
BuiltShape BuildShape(const Collider& collider, glm::vec3 scale);

// The centroid of the volume of the convex hull of `points` (their mean when the hull is flat),
// and the hull's corners.
struct Hull {
    std::vector<glm::vec3> corners;
    glm::vec3 centroid{0.0f};
};
Hull ConvexHullOf(const std::vector<glm::vec3>& points);

}  // namespace platform::detail
