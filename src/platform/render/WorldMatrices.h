#pragma once
// WorldMatrices: local-to-world matrices of transforms for one frame. It keeps the chain of
// the last transform asked for (root first), so consecutive renderers that share ancestors,
// such as the bones of one soldier below the squad, compose each shared parent once.
//
// Poses are kept as the top three rows of their matrices (the fourth is always 0 0 0 1): a
// row is one four-wide multiply-add per factor, and a drawn instance is made of rows too.

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Transform.h"

namespace platform {

// The top three rows of an affine matrix: rows[r] is row r (the fourth row is 0 0 0 1).
using AffineRows = glm::mat3x4;

// A transform's own matrix: translation, rotation, then scale.
glm::mat4 LocalMatrixOf(const Transform& transform);

class WorldMatrices {
public:
    // Forget the last frame's poses (keeps the memory).
    void Clear() { depth_ = 0; }
    // Valid until the next call.
    const AffineRows& RowsOf(const Transform& transform);
    glm::mat4 Of(const Transform& transform) {
        return glm::mat4(glm::transpose(RowsOf(transform)));
    }

private:
    // Notes the `step`th transform climbed past on the way up (the asked-for one first).
    void Climb(std::size_t step, const Transform* t) {
        if (step == path_.size()) {
            path_.push_back(t);
        } else {
            path_[step] = t;
        }
    }

    // The chain, root first: transforms_[i] and its world pose worlds_[i] for i < depth_
    // (apart, so that looking for a transform reads a few pointers in one line).
    std::vector<const Transform*> transforms_;
    std::vector<AffineRows> worlds_;
    std::size_t depth_ = 0;
    std::vector<const Transform*> path_;  // scratch: the climbed transforms, lowest first
};

}  // namespace platform
