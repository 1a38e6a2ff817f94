#pragma once
// World matrices the plain way, for checking the frame's faster paths against: the parent's
// 4x4 matrix times the transform's own, column by column.
#include <glm/glm.hpp>

#include "platform/render/WorldMatrices.h"

namespace platform {

inline glm::mat4 ProductOfLocals(const Transform& t) {
    const glm::mat4 local = LocalMatrixOf(t);
    if (t.parent() == nullptr) {
        return local;
    }
    const glm::mat4 parent = ProductOfLocals(*t.parent());
    glm::mat4 m;
    for (int c = 0; c < 4; ++c) {
        const glm::vec4& b = local[c];
        m[c] = glm::vec4(
            glm::vec3(parent[0]) * b.x + glm::vec3(parent[1]) * b.y + glm::vec3(parent[2]) * b.z,
            c == 3 ? 1.0f : 0.0f);
    }
    m[3] += glm::vec4(glm::vec3(parent[3]), 0.0f);
    return m;
}

}  // namespace platform
