#include "platform/physics/BulletShapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace platform::detail {

namespace {

float Magnitude(float value) {
    return std::isfinite(value) ? std::abs(value) : 0.0f;
}

glm::vec3 Magnitude(glm::vec3 v) {
    return {Magnitude(v.x), Magnitude(v.y), Magnitude(v.z)};
}

glm::vec3 Mean(const std::vector<glm::vec3>& points) {
    glm::vec3 sum(0.0f);
    for (glm::vec3 p : points) {
        sum += p;
    }
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

template <typename Shape>
std::unique_ptr<btConvexShape> Exact(std::unique_ptr<Shape> shape) {
    shape->setMargin(0.0f);
    return shape;
}

}  // namespace

Hull ConvexHullOf(const std::vector<glm::vec3>& points) {
    Hull hull;
    if (points.empty()) {
        return hull;
    }
    btConvexHullComputer computer;
    computer.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)),
                     static_cast<int>(points.size()), 0.0f, 0.0f);
    for (int i = 0; i < computer.vertices.size(); ++i) {
        hull.corners.push_back(ToGlm(computer.vertices[i]));
    }
    if (hull.corners.empty()) {
        hull.corners = points;
    }
    // Sum the tetrahedra from one corner to every face's triangle fan.
    const glm::vec3 apex = hull.corners.front();
    float volume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const glm::vec3 a = hull.corners[static_cast<std::size_t>(first->getSourceVertex())];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        glm::vec3 b = hull.corners[static_cast<std::size_t>(edge->getSourceVertex())];
        for (edge = edge->getNextEdgeOfFace(); edge != first; edge = edge->getNextEdgeOfFace()) {
            const glm::vec3 c = hull.corners[static_cast<std::size_t>(edge->getSourceVertex())];
            const float v = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0f;
            volume += v;
            weighted += v * (apex + a + b + c) / 4.0f;
            b = c;
        }
    }
    hull.centroid = std::abs(volume) > 1e-9f ? weighted / volume : Mean(hull.corners);
    return hull;
}

BuiltShape BuildShape(const Collider& collider, glm::vec3 scale) {
    BuiltShape built;
    const glm::vec3 size = Magnitude(scale);
    built.origin = collider.center() * scale;
    switch (collider.shape()) {
        case ColliderShape::Sphere: {
            const float r = Magnitude(collider.radius()) * std::max({size.x, size.y, size.z});
            built.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Box: {
            const glm::vec3 half = Magnitude(collider.size()) * size * 0.5f;
            built.shape = Exact(std::make_unique<btBoxShape>(ToBt(half)));
            break;
        }
        case ColliderShape::Capsule: {
            const float r = Magnitude(collider.radius()) * std::max(size.x, size.z);
            const float h = Magnitude(collider.height()) * size.y;
            built.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
            break;
        }
        case ColliderShape::Cylinder: {
            const float r = Magnitude(collider.radius()) * std::max(size.x, size.z);
            const float h = Magnitude(collider.height()) * size.y;
            built.shape = Exact(std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r)));
            break;
        }
        case ColliderShape::ConvexMesh: {
            std::vector<glm::vec3> points;
            points.reserve(collider.vertices().size());
            for (glm::vec3 v : collider.vertices()) {
                if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) {
                    points.push_back(v * scale);
                }
            }
            if (points.empty()) {
                built.shape = std::make_unique<btSphereShape>(0.0f);
                break;
            }
            const Hull hull = ConvexHullOf(points);
            auto shape = std::make_unique<btConvexHullShape>();
            shape->setMargin(0.0f);
            for (glm::vec3 corner : hull.corners) {
                shape->addPoint(ToBt(corner - hull.centroid), false);
            }
            shape->recalcLocalAabb();
            built.shape = std::move(shape);
            built.origin += hull.centroid;
            break;
        }
    }
    if (!built.shape) {
        // A value that is no shape (content refuses one; code may still set it): a point
        // that touches nothing.
        built.shape = std::make_unique<btSphereShape>(0.0f);
    }
    return built;
}

}  // namespace platform::detail
