#pragma once
// NearestIndex: the target choice soldiers and enemies share. The first of the closest
// positions wins: a later one replaces the best only when it is strictly closer, so on a tie
// the earlier one stays.
//
// Every soldier runs it over every enemy and every enemy over every soldier, each frame, so the
// positions are searched packed: one array per axis, padded to whole blocks, and compared
// eight at a time in two four-wide vectors (the compiler's vector types: SSE on x86, WebAssembly
// SIMD where enabled, plain code elsewhere).
//
// A long list (thousands of soldiers for each enemy) also keeps a box around each group of
// eight blocks. Positions in list order lie close together (a formation fills row by row), so
// the boxes are tight: a search compares only the groups whose box could hold something as
// close as the best found so far, and gives the same answer as comparing them all.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <limits>
#include <optional>
#include <vector>

namespace game {

// Positions split by axis; the padding past `count` lies infinitely far, so it never wins.
class PackedPositions {
public:
    static constexpr std::size_t kBlock = 8;
    // Blocks a box holds, and the shortest list that keeps boxes (below it one pass over all
    // positions costs less than looking at boxes first).
    static constexpr std::size_t kGroupBlocks = 8;
    static constexpr std::size_t kBoxedFrom = 512;

    struct Box {
        glm::vec3 min;
        glm::vec3 max;
    };

    void Assign(const std::vector<glm::vec3>& positions) {
        Pad(positions.size());
        places_.clear();
        for (std::size_t i = 0; i < count_; ++i) {
            x_[i] = positions[i].x;
            y_[i] = positions[i].y;
            z_[i] = positions[i].z;
        }
        MakeBoxes();
    }
    // The same, kept in `order` (every place in the list once: neighbours next to each other
    // make tight boxes). A search still answers with places in the list, the first of the
    // closest by place. Only for finite positions: otherwise they are kept in list order.
    void AssignInOrder(const std::vector<glm::vec3>& positions,
                       const std::vector<std::uint32_t>& order) {
        bool finite = order.size() == positions.size();
        for (std::size_t i = 0; finite && i < positions.size(); ++i) {
            const glm::vec3 p = positions[i];
            finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
        if (!finite) {
            Assign(positions);
            return;
        }
        Pad(positions.size());
        places_.assign(x_.size(), std::numeric_limits<std::int32_t>::max());
        for (std::size_t k = 0; k < count_; ++k) {
            const glm::vec3 p = positions[order[k]];
            x_[k] = p.x;
            y_[k] = p.y;
            z_[k] = p.z;
            places_[k] = static_cast<std::int32_t>(order[k]);
        }
        MakeBoxes();
    }
    std::size_t size() const { return count_; }
    std::size_t paddedSize() const { return x_.size(); }
    const float* x() const { return x_.data(); }
    const float* y() const { return y_.data(); }
    const float* z() const { return z_.data(); }
    // One box per kGroupBlocks blocks, around the group's positions; empty for short lists and
    // for lists with a position that is not finite (no box can bound it).
    const std::vector<Box>& boxes() const { return boxes_; }
    // Each entry's place in the list (padding: the largest int), or nullptr in list order.
    const std::int32_t* places() const { return places_.empty() ? nullptr : places_.data(); }

private:
    void Pad(std::size_t count) {
        count_ = count;
        const std::size_t padded = (count_ + kBlock - 1) / kBlock * kBlock;
        const float far = std::numeric_limits<float>::infinity();
        x_.assign(padded, far);
        y_.assign(padded, far);
        z_.assign(padded, far);
    }

    void MakeBoxes() {
        boxes_.clear();
        if (count_ < kBoxedFrom) {
            return;
        }
        constexpr std::size_t kGroup = kBlock * kGroupBlocks;
        for (std::size_t first = 0; first < count_; first += kGroup) {
            const std::size_t last = std::min(first + kGroup, count_);
            const glm::vec3 start{x_[first], y_[first], z_[first]};
            Box box{start, start};
            for (std::size_t i = first; i < last; ++i) {
                const glm::vec3 p{x_[i], y_[i], z_[i]};
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                    boxes_.clear();
                    return;
                }
                box.min = glm::min(box.min, p);
                box.max = glm::max(box.max, p);
            }
            boxes_.push_back(box);
        }
    }

    std::size_t count_ = 0;
    std::vector<float> x_, y_, z_;
    std::vector<std::int32_t> places_;
    std::vector<Box> boxes_;
};

namespace nearest_detail {
using Floats = float __attribute__((vector_size(16)));
using Ints = int __attribute__((vector_size(16)));

inline Floats Load(const float* p) {
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The closest position so far: its squared distance and index (`none` until one compares).
struct Best {
    float distance;
    int at;
};

inline Ints LoadInts(const std::int32_t* p) {
    Ints v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Compares blocks [firstBlock, lastBlock) and folds them into `best`, the first of the closest
// winning as over the whole list. kPlaced: the entries carry their places in the list (they are
// not in list order), and a lane takes an equal distance at an earlier place too.
template <bool kPlaced>
inline void SearchBlocks(const PackedPositions& positions, glm::vec3 from, std::size_t firstBlock,
                         std::size_t lastBlock, Best& best) {
    // Eight running minima over interleaved entries (lane l sees l, l + 8, ...). Each lane
    // keeps the first of its closest; merging prefers the smaller index on equal distances,
    // which is the first overall.
    const float inf = std::numeric_limits<float>::infinity();
    const Floats fx = {from.x, from.x, from.x, from.x};
    const Floats fy = {from.y, from.y, from.y, from.y};
    const Floats fz = {from.z, from.z, from.z, from.z};
    Floats bestLow = {inf, inf, inf, inf};
    Floats bestHigh = bestLow;
    const int none = static_cast<int>(positions.size());
    Ints atLow = {none, none, none, none};
    Ints atHigh = atLow;
    const int first = static_cast<int>(firstBlock * PackedPositions::kBlock);
    Ints indexLow = {first, first + 1, first + 2, first + 3};
    Ints indexHigh = {first + 4, first + 5, first + 6, first + 7};
    const Ints step = {8, 8, 8, 8};
    const float* xs = positions.x();
    const float* ys = positions.y();
    const float* zs = positions.z();
    const std::size_t end = lastBlock * PackedPositions::kBlock;
    for (std::size_t i = firstBlock * PackedPositions::kBlock; i < end;
         i += PackedPositions::kBlock) {
        const Floats dxLow = Load(xs + i) - fx, dxHigh = Load(xs + i + 4) - fx;
        const Floats dyLow = Load(ys + i) - fy, dyHigh = Load(ys + i + 4) - fy;
        const Floats dzLow = Load(zs + i) - fz, dzHigh = Load(zs + i + 4) - fz;
        const Floats low = dxLow * dxLow + dyLow * dyLow + dzLow * dzLow;
        const Floats high = dxHigh * dxHigh + dyHigh * dyHigh + dzHigh * dzHigh;
        if constexpr (kPlaced) {
            indexLow = LoadInts(positions.places() + i);
            indexHigh = LoadInts(positions.places() + i + 4);
        }
        Ints closerLow = low < bestLow;
        Ints closerHigh = high < bestHigh;
        if constexpr (kPlaced) {
            closerLow |= (low == bestLow) & (indexLow < atLow);
            closerHigh |= (high == bestHigh) & (indexHigh < atHigh);
        }
        bestLow = closerLow ? low : bestLow;
        bestHigh = closerHigh ? high : bestHigh;
        atLow = closerLow ? indexLow : atLow;
        atHigh = closerHigh ? indexHigh : atHigh;
        if constexpr (!kPlaced) {
            indexLow += step;
            indexHigh += step;
        }
    }
    for (int lane = 0; lane < 8; ++lane) {
        const float distance = lane < 4 ? bestLow[lane] : bestHigh[lane - 4];
        const int at = lane < 4 ? atLow[lane] : atHigh[lane - 4];
        if (at < none &&
            (distance < best.distance || (distance == best.distance && at < best.at))) {
            best = {distance, at};
        }
    }
}

// The least squared distance from `from` to any point of the box, rounded as the distances to
// the points are: rounding keeps order, so it is never more than the distance of a position in
// the box.
inline float LeastDistance(const PackedPositions::Box& box, glm::vec3 from) {
    const glm::vec3 d = glm::max(glm::max(box.min - from, from - box.max), glm::vec3(0.0f));
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

template <bool kPlaced>
inline std::optional<std::size_t> Nearest(const PackedPositions& positions, glm::vec3 from) {
    const auto SearchBlocks = [](const PackedPositions& p, glm::vec3 f, std::size_t firstBlock,
                                 std::size_t lastBlock, Best& best) {
        nearest_detail::SearchBlocks<kPlaced>(p, f, firstBlock, lastBlock, best);
    };
    const std::size_t count = positions.size();
    if (count == 0) {
        return std::nullopt;
    }
    const int none = static_cast<int>(count);
    Best best{std::numeric_limits<float>::infinity(), none};
    const std::size_t blocks = positions.paddedSize() / PackedPositions::kBlock;
    const auto& boxes = positions.boxes();
    if (boxes.empty() || !std::isfinite(from.x) || !std::isfinite(from.y) ||
        !std::isfinite(from.z)) {
        SearchBlocks(positions, from, 0, blocks, best);
        return best.at < none ? static_cast<std::size_t>(best.at) : 0;
    }
    // The group whose box is nearest first, for a close best early; then every other group
    // that could hold one as close (an equal distance too: it may come earlier in the list).
    constexpr std::size_t kGroup = PackedPositions::kGroupBlocks;
    std::size_t nearest = 0;
    float nearestLeast = std::numeric_limits<float>::infinity();
    for (std::size_t g = 0; g < boxes.size(); ++g) {
        const float least = LeastDistance(boxes[g], from);
        if (least < nearestLeast) {
            nearestLeast = least;
            nearest = g;
        }
    }
    SearchBlocks(positions, from, nearest * kGroup, std::min((nearest + 1) * kGroup, blocks), best);
    // Positions spread out (boxes overlapping everywhere) would have most groups searched
    // one by one, slower than a single pass: past a few, the pass it is.
    constexpr std::size_t kMostVisits = 32;
    std::array<std::uint32_t, kMostVisits> visits;
    std::size_t visitCount = 0;
    for (std::size_t g = 0; g < boxes.size(); ++g) {
        if (g != nearest && LeastDistance(boxes[g], from) <= best.distance) {
            if (visitCount == kMostVisits) {
                best = {std::numeric_limits<float>::infinity(), none};
                SearchBlocks(positions, from, 0, blocks, best);
                return best.at < none ? static_cast<std::size_t>(best.at) : 0;
            }
            visits[visitCount++] = static_cast<std::uint32_t>(g);
        }
    }
    for (std::size_t v = 0; v < visitCount; ++v) {
        const std::size_t g = visits[v];
        SearchBlocks(positions, from, g * kGroup, std::min((g + 1) * kGroup, blocks), best);
    }
    return best.at < none ? static_cast<std::size_t>(best.at) : 0;
}
}  // namespace nearest_detail

// The index of the position nearest to `from`, or nullopt for an empty list. When no distance
// compares (all infinite or not numbers) the first position is the answer.
inline std::optional<std::size_t> NearestIndex(const PackedPositions& positions, glm::vec3 from) {
    return positions.places() != nullptr ? nearest_detail::Nearest<true>(positions, from)
                                         : nearest_detail::Nearest<false>(positions, from);
}

// The same over a plain list, packed first (for one-off searches).
inline std::optional<std::size_t> NearestIndex(const std::vector<glm::vec3>& positions,
                                               glm::vec3 from) {
    PackedPositions packed;
    packed.Assign(positions);
    return NearestIndex(packed, from);
}

// What a target search reads: candidates in order with their world positions, kept apart so
// that the distance loop runs over packed positions (`packed`, made from `positions` whenever
// they change). The pointers are valid during the frame the list was made in.
template <typename T>
struct Sightings {
    std::vector<T*> targets;
    std::vector<glm::vec3> positions;
    PackedPositions packed;
    void clear() {
        targets.clear();
        positions.clear();
        packed.Assign(positions);
    }
    void add(T* target, glm::vec3 position) {
        targets.push_back(target);
        positions.push_back(position);
    }
};

}  // namespace game
