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
    auto [it, inserted] = cache_.try_emplace(&transform);
    // Node references stay valid while the parents below are added.
    glm::mat4& slot = it->second;
    if (inserted) {
        const glm::mat4 local = LocalMatrixOf(transform);
        slot = transform.parent() != nullptr ? Of(*transform.parent()) * local : local;
    }
    return slot;
}

}  // namespace platform
