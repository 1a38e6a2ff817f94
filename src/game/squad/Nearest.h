#pragma once
// NearestIndex: the target choice soldiers and enemies share. The first of the closest
// positions wins: a later one replaces the best only when it is strictly closer, so on a tie
// the earlier one stays.

#include <array>
#include <glm/glm.hpp>
#include <limits>
#include <optional>
#include <vector>

namespace game {

// The index of the position nearest to `from`, or nullopt for an empty list. When no distance
// compares (all infinite or not numbers) the first position is the answer.
inline std::optional<std::size_t> NearestIndex(const std::vector<glm::vec3>& positions,
                                               glm::vec3 from) {
    const std::size_t count = positions.size();
    if (count == 0) {
        return std::nullopt;
    }
    // Every soldier runs this over every enemy and every enemy over every soldier, each frame:
    // four running minima over interleaved entries (lane l sees l, l + 4, ...) let the steps
    // overlap instead of each waiting for the last comparison. Each lane keeps the first of its
    // closest; merging prefers the smaller index on equal distances, which is the first overall.
    constexpr std::size_t kLanes = 4;
    std::array<float, kLanes> best;
    best.fill(std::numeric_limits<float>::infinity());
    std::array<std::size_t, kLanes> at;
    at.fill(count);
    const auto consider = [&](std::size_t lane, std::size_t i) {
        const glm::vec3 d = positions[i] - from;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < best[lane]) {
            best[lane] = distance;
            at[lane] = i;
        }
    };
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            consider(lane, i + lane);
        }
    }
    for (std::size_t lane = 0; i < count; ++i, ++lane) {
        consider(lane, i);
    }
    std::size_t pick = 0;
    for (std::size_t lane = 1; lane < kLanes; ++lane) {
        if (best[lane] < best[pick] || (best[lane] == best[pick] && at[lane] < at[pick])) {
            pick = lane;
        }
    }
    return at[pick] < count ? at[pick] : 0;
}

}  // namespace game
