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

template <int A, int B, int C, int D>
Lanes Pick(Lanes low, Lanes high) {
    return __builtin_shufflevector(low, high, A, B, C, D);
}

// LocalMatrixOf's top three rows, a row at a time: glm::mat3_cast's products and sums lane for
// lane (a difference as the sum with the negated term, which IEEE arithmetic defines it as), so
// the rows are LocalMatrixOf's to the bit. Row k is the rotation's row k times the scale, the
// position's k in the last lane.
AffineRows LocalRowsOf(const Transform& transform) {
    const glm::quat q = transform.localRotation();
    const glm::vec3 s = transform.localScale();
    const glm::vec3 p = transform.localPosition();
    const Lanes v{q.x, q.y, q.z, q.w};
    const Lanes squares = v * v;                                            // xx yy zz ww
    const Lanes crosses = Pick<0, 0, 1, 3>(v, v) * Pick<2, 1, 2, 3>(v, v);  // xz xy yz
    const Lanes turns = Pick<3, 3, 3, 3>(v, v) * v;                         // wx wy wz
    const Lanes plus = Pick<0, 1, 2, 6>(turns, squares);                    // wx wy wz zz
    const Lanes minus = Pick<0, 1, 2, 5>(-turns, squares);                  // -wx -wy -wz yy
    // Row 0: 1 - 2(yy + zz), 2(xy - wz), 2(xz + wy); row 1: 2(xy + wz), 1 - 2(xx + zz),
    // 2(yz - wx); row 2: 2(xz - wy), 2(yz + wx), 1 - 2(xx + yy).
    const Lanes sums[3] = {
        Pick<1, 5, 4, 3>(squares, crosses) + Pick<3, 6, 1, 3>(plus, minus),
        Pick<5, 0, 6, 3>(squares, crosses) + Pick<2, 3, 4, 3>(plus, minus),
        Pick<4, 6, 0, 3>(squares, crosses) + Pick<5, 0, 7, 3>(plus, minus),
    };
    const Lanes one{1.0f, 1.0f, 1.0f, 1.0f};
    const Lanes scale{s.x, s.y, s.z, 1.0f};
    AffineRows rows;
    for (int k = 0; k < 3; ++k) {
        const Lanes twice = 2.0f * sums[k];
        const Lanes diagonal = one - twice;
        Lanes row = twice;
        row[k] = diagonal[k];
        row *= scale;
        row[3] = p[k];
        rows[k] = ToVec4(row);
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
