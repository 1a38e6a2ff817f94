#pragma once
// Bounds: an axis-aligned box as centre and extents (half sizes), the extent of a mesh or piece.

#include <glm/glm.hpp>

namespace platform {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    void SetMinMax(glm::vec3 lo, glm::vec3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Grows the box to hold `point`.
    void Encapsulate(glm::vec3 point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
    // Grows the size by `amount` on every axis (half of it on each side).
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    bool Contains(glm::vec3 point) const {
        return glm::all(glm::greaterThanEqual(point, min())) &&
               glm::all(glm::lessThanEqual(point, max()));
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
