#pragma once
// WorldMatrices: local-to-world matrices of transforms for one frame. It keeps the chain of
// the last transform asked for (root first), so consecutive renderers that share ancestors,
// such as the bones of one soldier below the squad, compose each shared parent once.

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Transform.h"

namespace platform {

// A transform's own matrix: translation, rotation, then scale.
glm::mat4 LocalMatrixOf(const Transform& transform);

class WorldMatrices {
public:
    // Forget the last frame's poses (keeps the memory).
    void Clear() { chain_.clear(); }
    // Valid until the next call.
    const glm::mat4& Of(const Transform& transform);

private:
    struct Link {
        const Transform* transform;
        glm::mat4 world;
    };
    std::vector<Link> chain_;             // root first
    std::vector<const Transform*> path_;  // scratch: the asked-for transform first
};

}  // namespace platform
