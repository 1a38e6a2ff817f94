#pragma once
// WorldMatrices: local-to-world matrices of transforms for one frame, each parent composed
// once however many renderers hang below it (a soldier's bones share the squad's chain).

#include <glm/glm.hpp>
#include <unordered_map>

#include "platform/scene/Transform.h"

namespace platform {

// A transform's own matrix: translation, rotation, then scale.
glm::mat4 LocalMatrixOf(const Transform& transform);

class WorldMatrices {
public:
    // Forget the last frame's poses (keeps the memory).
    void Clear() { cache_.clear(); }
    const glm::mat4& Of(const Transform& transform);

private:
    std::unordered_map<const Transform*, glm::mat4> cache_;
};

}  // namespace platform
