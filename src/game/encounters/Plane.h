#pragma once
// Plane: a unit normal and a distance; a point p lies on its positive side when
// normal . p + distance > 0. The cutting planes of mesh shattering.

#include <glm/glm.hpp>

namespace game {

struct Plane {
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    // The plane with normal `n` (unit length) through `point`.
    static Plane FromNormalAndPoint(glm::vec3 n, glm::vec3 point) {
        return {n, -glm::dot(n, point)};
    }
    // The plane through three points, its normal along (b - a) x (c - a). Points on one line
    // give a zero normal: every point then lies off its positive side.
    static Plane ThroughPoints(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 cross = glm::cross(b - a, c - a);
        const float length = glm::length(cross);
        const glm::vec3 n = length > 0.0f ? cross / length : glm::vec3(0.0f);
        return {n, -glm::dot(n, a)};
    }

    bool GetSide(glm::vec3 point) const { return glm::dot(normal, point) + distance > 0.0f; }
    // How far along the ray (origin, unit direction) the plane lies, negative behind the
    // origin; 0 for a ray parallel to the plane.
    float RayDistance(glm::vec3 origin, glm::vec3 direction) const {
        const float along = glm::dot(normal, direction);
        if (along == 0.0f) {
            return 0.0f;
        }
        return -(glm::dot(normal, origin) + distance) / along;
    }
};

}  // namespace game
