#pragma once
// NearestIndex: the target choice soldiers and enemies share. The first of the closest
// positions wins: a later one replaces the best only when it is strictly closer, so on a tie
// the earlier one stays.
//
// Every soldier runs it over every enemy and every enemy over every soldier, each frame, so the
// positions are searched packed: one array per axis, padded to whole blocks, and compared
// eight at a time in two four-wide vectors (the compiler's vector types: SSE on x86, WebAssembly
// SIMD where enabled, plain code elsewhere).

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

    void Assign(const std::vector<glm::vec3>& positions) {
        count_ = positions.size();
        const std::size_t padded = (count_ + kBlock - 1) / kBlock * kBlock;
        const float far = std::numeric_limits<float>::infinity();
        x_.assign(padded, far);
        y_.assign(padded, far);
        z_.assign(padded, far);
        for (std::size_t i = 0; i < count_; ++i) {
            x_[i] = positions[i].x;
            y_[i] = positions[i].y;
            z_[i] = positions[i].z;
        }
    }
    std::size_t size() const { return count_; }
    std::size_t paddedSize() const { return x_.size(); }
    const float* x() const { return x_.data(); }
    const float* y() const { return y_.data(); }
    const float* z() const { return z_.data(); }

private:
    std::size_t count_ = 0;
    std::vector<float> x_, y_, z_;
};

namespace nearest_detail {
using Floats = float __attribute__((vector_size(16)));
using Ints = int __attribute__((vector_size(16)));

inline Floats Load(const float* p) {
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace nearest_detail

// The index of the position nearest to `from`, or nullopt for an empty list. When no distance
// compares (all infinite or not numbers) the first position is the answer.
inline std::optional<std::size_t> NearestIndex(const PackedPositions& positions, glm::vec3 from) {
    using nearest_detail::Floats;
    using nearest_detail::Ints;
    using nearest_detail::Load;
    const std::size_t count = positions.size();
    if (count == 0) {
        return std::nullopt;
    }
    // Eight running minima over interleaved entries (lane l sees l, l + 8, ...). Each lane
    // keeps the first of its closest; merging prefers the smaller index on equal distances,
    // which is the first overall.
    const float inf = std::numeric_limits<float>::infinity();
    const Floats fx = {from.x, from.x, from.x, from.x};
    const Floats fy = {from.y, from.y, from.y, from.y};
    const Floats fz = {from.z, from.z, from.z, from.z};
    Floats bestLow = {inf, inf, inf, inf};
    Floats bestHigh = bestLow;
    const int none = static_cast<int>(count);
    Ints atLow = {none, none, none, none};
    Ints atHigh = atLow;
    Ints indexLow = {0, 1, 2, 3};
    Ints indexHigh = {4, 5, 6, 7};
    const Ints step = {8, 8, 8, 8};
    const float* xs = positions.x();
    const float* ys = positions.y();
    const float* zs = positions.z();
    for (std::size_t i = 0; i < positions.paddedSize(); i += PackedPositions::kBlock) {
        const Floats dxLow = Load(xs + i) - fx, dxHigh = Load(xs + i + 4) - fx;
        const Floats dyLow = Load(ys + i) - fy, dyHigh = Load(ys + i + 4) - fy;
        const Floats dzLow = Load(zs + i) - fz, dzHigh = Load(zs + i + 4) - fz;
        const Floats low = dxLow * dxLow + dyLow * dyLow + dzLow * dzLow;
        const Floats high = dxHigh * dxHigh + dyHigh * dyHigh + dzHigh * dzHigh;
        const Ints closerLow = low < bestLow;
        const Ints closerHigh = high < bestHigh;
        bestLow = closerLow ? low : bestLow;
        bestHigh = closerHigh ? high : bestHigh;
        atLow = closerLow ? indexLow : atLow;
        atHigh = closerHigh ? indexHigh : atHigh;
        indexLow += step;
        indexHigh += step;
    }
    float best = inf;
    int pick = none;
    for (int lane = 0; lane < 8; ++lane) {
        const float distance = lane < 4 ? bestLow[lane] : bestHigh[lane - 4];
        const int at = lane < 4 ? atLow[lane] : atHigh[lane - 4];
        if (at < none && (distance < best || (distance == best && at < pick))) {
            best = distance;
            pick = at;
        }
    }
    return pick < none ? static_cast<std::size_t>(pick) : 0;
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
