#include "game/squad/NearestForEach.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/WorkerPool.h"

namespace game {
namespace {

using nearest_detail::Floats;
using nearest_detail::Ints;
using nearest_detail::Load;

Floats Splat(float v) {
    return Floats{v, v, v, v};
}

bool AllFinite(const PackedPositions& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!IsFinite({positions.x()[i], positions.y()[i], positions.z()[i]})) {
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
                            std::vector<std::int32_t>& picks, std::uint64_t layout) {
    picks.resize(from.size());
    if (targets.size() == 0) {
        std::fill(picks.begin(), picks.end(), kNone);
        return;
    }
    if (!AllFinite(targets)) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            picks[i] = static_cast<std::int32_t>(*NearestIndex(targets, from[i]));
        }
        return;
    }
    if (layout == 0 || layout != groupedLayout_ || from.size() != groupedCount_ ||
        searchesSinceGrouping_ >= kRegroupAfter) {
        grid_.Make(from, kGroup);
        groupedLayout_ = layout;
        groupedCount_ = from.size();
        searchesSinceGrouping_ = 0;
    }
    ++searchesSinceGrouping_;
    // Searchers that are not numbers have no place on the grid: each searches alone.
    const std::vector<std::uint32_t>& order = grid_.order();
    const std::vector<std::uint32_t>& groupStarts = grid_.cellStarts();
    for (const std::uint32_t i : grid_.offGrid()) {
        picks[i] = static_cast<std::int32_t>(*NearestIndex(targets, from[i]));
    }
    sorted_.resize(order.size());
    groupPicks_.resize(order.size());
    // Groups in chunks on the shared workers: a group reads the targets and its own searchers
    // and writes its own searchers' picks (order lists each searcher once); each chunk has
    // scratch of its own.
    const std::size_t groups = groupStarts.size() - 1;
    platform::WorkerPool& workers = platform::SharedWorkers();
    scratch_.resize(platform::WorkerPool::ChunkCount(groups, kGroupsPerChunk));
    workers.ParallelFor(
        groups, kGroupsPerChunk, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            Scratch& scratch = scratch_[chunk];
            for (std::size_t g = begin; g < end; ++g) {
                const std::size_t first = groupStarts[g];
                const std::size_t last = groupStarts[g + 1];
                if (first == last) {
                    continue;
                }
                for (std::size_t k = first; k < last; ++k) {
                    sorted_[k] = from[order[k]];
                }
                SearchGroup(targets,
                            std::span<const glm::vec3>(sorted_).subspan(first, last - first),
                            groupPicks_.data() + first, scratch);
                for (std::size_t k = first; k < last; ++k) {
                    picks[order[k]] = groupPicks_[k];
                }
            }
        });
}

void NearestForEach::SearchGroup(const PackedPositions& targets, std::span<const glm::vec3> group,
                                 std::int32_t* picks, Scratch& scratch) {
    std::vector<float>& least = scratch.least;
    std::vector<std::int32_t>& candidates = scratch.candidates;
    const auto searchAll = [&] {
        for (std::size_t i = 0; i < group.size(); ++i) {
            picks[i] = static_cast<std::int32_t>(*NearestIndex(targets, group[i]));
        }
    };
    glm::vec3 low = group[0];
    glm::vec3 high = group[0];
    bool finite = true;
    for (const glm::vec3 p : group) {
        finite = finite && IsFinite(p);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    if (!finite) {
        searchAll();  // a searcher that was placed on the grid is no longer a number
        return;
    }

    // Each target's least and greatest computed squared distance from the box, summed in the
    // distance's own order; the padding lies infinitely far.
    const std::size_t padded = targets.paddedSize();
    least.resize(padded);

    const Floats lx = {low.x, low.x, low.x, low.x}, hx = {high.x, high.x, high.x, high.x};
    const Floats ly = {low.y, low.y, low.y, low.y}, hy = {high.y, high.y, high.y, high.y};
    const Floats lz = {low.z, low.z, low.z, low.z}, hz = {high.z, high.z, high.z, high.z};
    const float inf = std::numeric_limits<float>::infinity();
    Floats smallest = Splat(inf);
    for (std::size_t i = 0; i < padded; i += 4) {
        Floats nx, fx, ny, fy, nz, fz;
        AxisBounds(Load(targets.x() + i), lx, hx, nx, fx);
        AxisBounds(Load(targets.y() + i), ly, hy, ny, fy);
        AxisBounds(Load(targets.z() + i), lz, hz, nz, fz);
        Store(least.data() + i, nx * nx + ny * ny + nz * nz);
        const Floats greatest = fx * fx + fy * fy + fz * fz;
        smallest = greatest < smallest ? greatest : smallest;
    }
    const std::size_t count = targets.size();
    const float bound =
        std::min(std::min(smallest[0], smallest[1]), std::min(smallest[2], smallest[3]));
    if (!(bound < inf)) {
        searchAll();  // distances too large to tell apart: no target can be ruled out
        return;
    }
    // Every searcher has a target at most `bound` away; one farther than that from the whole
    // box is nobody's pick. An equal one stays: it may come first.
    candidates.clear();
    for (std::size_t t = 0; t < count; ++t) {
        if (least[t] <= bound) {
            candidates.push_back(static_cast<std::int32_t>(t));
        }
    }
    if (candidates.size() == 1) {
        std::fill(picks, picks + group.size(), candidates.front());
        return;
    }
    // Four searchers go together (the last one repeated to fill a four), each keeping the
    // first of its closest: targets in list order, a later one only when strictly closer.
    const float* xs = targets.x();
    const float* ys = targets.y();
    const float* zs = targets.z();
    const std::size_t n = group.size();
    for (std::size_t i = 0; i < n; i += 4) {
        const glm::vec3 a = group[i];
        const glm::vec3 b = group[std::min(i + 1, n - 1)];
        const glm::vec3 c = group[std::min(i + 2, n - 1)];
        const glm::vec3 d = group[std::min(i + 3, n - 1)];
        const Floats sx = {a.x, b.x, c.x, d.x};
        const Floats sy = {a.y, b.y, c.y, d.y};
        const Floats sz = {a.z, b.z, c.z, d.z};
        Floats best = Splat(inf);
        const std::int32_t first = candidates.front();
        Ints at = {first, first, first, first};
        for (const std::int32_t t : candidates) {
            // The packed search's distance, operation for operation.
            const Floats dx = Splat(xs[t]) - sx;
            const Floats dy = Splat(ys[t]) - sy;
            const Floats dz = Splat(zs[t]) - sz;
            const Floats distance = dx * dx + dy * dy + dz * dz;
            const Ints target = {t, t, t, t};
            const Ints closer = distance < best;
            best = closer ? distance : best;
            at = closer ? target : at;
        }
        for (std::size_t k = 0; k < 4 && i + k < n; ++k) {
            picks[i + k] = at[k];
        }
    }
}

}  // namespace game
