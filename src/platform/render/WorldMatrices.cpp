#include "platform/render/WorldMatrices.h"

#include <glm/gtc/quaternion.hpp>

namespace platform {

glm::mat4 LocalMatrixOf(const Transform& transform) {
    const glm::mat3 r = glm::mat3_cast(transform.localRotation());
    const glm::vec3 s = transform.localScale();
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(r[0] * s.x, 0.0f);
    m[1] = glm::vec4(r[1] * s.y, 0.0f);
    m[2] = glm::vec4(r[2] * s.z, 0.0f);
    m[3] = glm::vec4(transform.localPosition(), 1.0f);
    return m;
}

const glm::mat4& WorldMatrices::Of(const Transform& transform) {
    path_.clear();
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        path_.push_back(t);
    }
    // Keep the part of the last chain that is also this one's, from the root down.
    std::size_t shared = 0;
    const std::size_t depth = path_.size();
    while (shared < chain_.size() && shared < depth &&
           chain_[shared].transform == path_[depth - 1 - shared]) {
        ++shared;
    }
    chain_.resize(shared);
    for (std::size_t i = shared; i < depth; ++i) {
        const Transform* t = path_[depth - 1 - i];
        const glm::mat4 local = LocalMatrixOf(*t);
        chain_.push_back({t, i == 0 ? local : chain_.back().world * local});
    }
    return chain_.back().world;
}

}  // namespace platform
