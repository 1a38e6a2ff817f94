#pragma once
// PickNearest: the target choice soldiers and enemies share. Walks the candidates in order,
// skips the unusable ones, and keeps the first of the closest: a later candidate replaces the
// best only when it is strictly closer, so on a tie the earlier one stays.

#include <glm/glm.hpp>
#include <limits>
#include <optional>

namespace game {

// `positionOf(candidate)` returns std::optional<glm::vec3>: nullopt skips the candidate.
// Returns the index of the pick, or nullopt when no candidate was usable.
template <typename Range, typename PositionOf>
std::optional<std::size_t> PickNearest(const Range& candidates, glm::vec3 from,
                                       PositionOf&& positionOf) {
    std::optional<std::size_t> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    std::size_t index = 0;
    for (const auto& candidate : candidates) {
        if (const std::optional<glm::vec3> position = positionOf(candidate)) {
            const glm::vec3 d = *position - from;
            const float distance = glm::dot(d, d);
            if (!best || distance < bestDistance) {
                best = index;
                bestDistance = distance;
            }
        }
        ++index;
    }
    return best;
}

}  // namespace game
