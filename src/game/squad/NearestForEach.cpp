#include "game/squad/NearestForEach.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace game {
namespace {

using nearest_detail::Floats;
using nearest_detail::Load;

bool Finite(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool AllFinite(const PackedPositions& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!Finite({positions.x()[i], positions.y()[i], positions.z()[i]})) {
            return false;
        }
    }
    return true;
}

Floats Max(Floats a, Floats b) {
    return a > b ? a : b;
}

// For a searcher s anywhere in [low, high], the computed target - s on one axis lies in
// [target - high, target - low] (subtraction rounds in order): its size is at least `least` and
// at most `greatest`.
void AxisBounds(Floats target, Floats low, Floats high, Floats& least, Floats& greatest) {
    const Floats below = target - high;
    const Floats above = target - low;
    const Floats zero = {0.0f, 0.0f, 0.0f, 0.0f};
    least = Max(Max(below, -above), zero);
    greatest = Max(-below, above);
}

void Store(float* to, Floats v) {
    std::memcpy(to, &v, sizeof v);
}

}  // namespace

void NearestForEach::Search(const PackedPositions& targets, std::span<const glm::vec3> from,
                            std::vector<std::int32_t>& picks) {
    picks.resize(from.size());
    if (targets.size() == 0) {
        std::fill(picks.begin(), picks.end(), kNone);
        return;
    }
    const bool boundable = AllFinite(targets);
    for (std::size_t first = 0; first < from.size(); first += kGroup) {
        const auto group = from.subspan(first, std::min(kGroup, from.size() - first));
        if (boundable) {
            SearchGroup(targets, group, picks.data() + first);
        } else {
            for (std::size_t i = 0; i < group.size(); ++i) {
                picks[first + i] = static_cast<std::int32_t>(*NearestIndex(targets, group[i]));
            }
        }
    }
}

void NearestForEach::SearchGroup(const PackedPositions& targets, std::span<const glm::vec3> group,
                                 std::int32_t* picks) {
    const auto searchAll = [&] {
        for (std::size_t i = 0; i < group.size(); ++i) {
            picks[i] = static_cast<std::int32_t>(*NearestIndex(targets, group[i]));
        }
    };
    glm::vec3 low = group[0];
    glm::vec3 high = group[0];
    for (const glm::vec3 p : group) {
        if (!Finite(p)) {
            searchAll();
            return;
        }
        low = glm::min(low, p);
        high = glm::max(high, p);
    }

    // Each target's least and greatest computed squared distance from the box, summed in the
    // distance's own order; the padding lies infinitely far.
    const std::size_t padded = targets.paddedSize();
    least_.resize(padded);
    greatest_.resize(padded);
    const Floats lx = {low.x, low.x, low.x, low.x}, hx = {high.x, high.x, high.x, high.x};
    const Floats ly = {low.y, low.y, low.y, low.y}, hy = {high.y, high.y, high.y, high.y};
    const Floats lz = {low.z, low.z, low.z, low.z}, hz = {high.z, high.z, high.z, high.z};
    for (std::size_t i = 0; i < padded; i += 4) {
        Floats nx, fx, ny, fy, nz, fz;
        AxisBounds(Load(targets.x() + i), lx, hx, nx, fx);
        AxisBounds(Load(targets.y() + i), ly, hy, ny, fy);
        AxisBounds(Load(targets.z() + i), lz, hz, nz, fz);
        Store(least_.data() + i, nx * nx + ny * ny + nz * nz);
        Store(greatest_.data() + i, fx * fx + fy * fy + fz * fz);
    }
    const std::size_t count = targets.size();
    const float bound = *std::min_element(greatest_.begin(), greatest_.begin() + count);
    if (!(bound < std::numeric_limits<float>::infinity())) {
        searchAll();  // distances too large to tell apart: no target can be ruled out
        return;
    }
    // Every searcher has a target at most `bound` away; one farther than that from the whole
    // box is nobody's pick. An equal one stays: it may come first.
    candidates_.clear();
    for (std::size_t t = 0; t < count; ++t) {
        if (least_[t] <= bound) {
            candidates_.push_back(static_cast<std::int32_t>(t));
        }
    }
    if (candidates_.size() == 1) {
        std::fill(picks, picks + group.size(), candidates_.front());
        return;
    }
    if (candidates_.size() > kMostCandidates) {
        searchAll();
        return;
    }
    const float* xs = targets.x();
    const float* ys = targets.y();
    const float* zs = targets.z();
    for (std::size_t i = 0; i < group.size(); ++i) {
        const glm::vec3 s = group[i];
        // The packed search's distance, operation for operation; the first strictly closer
        // wins, in target order.
        float best = std::numeric_limits<float>::infinity();
        std::int32_t at = candidates_.front();
        for (const std::int32_t t : candidates_) {
            const float dx = xs[t] - s.x;
            const float dy = ys[t] - s.y;
            const float dz = zs[t] - s.z;
            const float distance = dx * dx + dy * dy + dz * dz;
            if (distance < best) {
                best = distance;
                at = t;
            }
        }
        picks[i] = at;
    }
}

}  // namespace game
