#include "platform/render/WorldMatrices.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Lanes.h"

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

namespace {

// LocalMatrixOf's top three rows.
AffineRows LocalRowsOf(const Transform& transform) {
    const glm::mat3 r = glm::mat3_cast(transform.localRotation());
    const glm::vec3 s = transform.localScale();
    const glm::vec3 p = transform.localPosition();
    AffineRows rows;
    for (int k = 0; k < 3; ++k) {
        rows[k] = glm::vec4(r[0][k] * s.x, r[1][k] * s.y, r[2][k] * s.z, p[k]);
    }
    return rows;
}

// parent * local, by rows: row r of the product is the local rows weighed by the parent's row
// r, plus the parent's translation in the last column. The same products and sums, in the same
// order, as the column by column product of the two 4x4 matrices.
AffineRows Compose(const AffineRows& parent, const AffineRows& local) {
    const Lanes l0 = ToLanes(local[0]);
    const Lanes l1 = ToLanes(local[1]);
    const Lanes l2 = ToLanes(local[2]);
    AffineRows m;
    for (int r = 0; r < 3; ++r) {
        const glm::vec4& a = parent[r];
        Lanes row = a.x * l0 + a.y * l1 + a.z * l2;
        row[3] += a.w;
        m[r] = ToVec4(row);
    }
    return m;
}

}  // namespace

const AffineRows& WorldMatrices::RowsOf(const Transform& transform) {
    // The chain is always a whole path from a root, so the first ancestor found in it has its
    // own ancestors before it: climb only until then (for a sibling of the last transform
    // asked for, one step), instead of to the root. A transform in the chain has its parent
    // just before it, so each step looks for the parent and then checks the slot after it.
    // The chain's lists only grow; depth_ says how much of them holds the chain, so that
    // the walk over a crowd's thousands of parts does no resizing.
    std::size_t climbed = 0;
    std::size_t keep = 0;
    for (const Transform* t = &transform;;) {
        const Transform* parent = t->parent();
        if (parent == nullptr) {
            if (depth_ > 0 && transforms_[0] == t) {
                keep = 1;
            } else {
                Climb(climbed++, t);
            }
            break;
        }
        std::size_t found = depth_;
        while (found > 0 && transforms_[found - 1] != parent) {
            --found;
        }
        if (found > 0) {
            keep = found;
            if (keep < depth_ && transforms_[keep] == t) {
                ++keep;
            } else {
                Climb(climbed++, t);
            }
            break;
        }
        Climb(climbed++, t);
        t = parent;
    }
    if (keep + climbed > transforms_.size()) {
        transforms_.resize(keep + climbed);
        worlds_.resize(keep + climbed);
    }
    depth_ = keep;
    for (std::size_t i = climbed; i-- > 0;) {
        const Transform* t = path_[i];
        const AffineRows local = LocalRowsOf(*t);
        worlds_[depth_] = depth_ == 0 ? local : Compose(worlds_[depth_ - 1], local);
        transforms_[depth_] = t;
        ++depth_;
    }
    return worlds_[depth_ - 1];
}

}  // namespace platform
