#pragma once
// NearestIndex: the target choice soldiers and enemies share. The first of the closest
// positions wins: a later one replaces the best only when it is strictly closer, so on a tie
// the earlier one stays.

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace game {

// The index of the position nearest to `from`, or nullopt for an empty list.
inline std::optional<std::size_t> NearestIndex(const std::vector<glm::vec3>& positions,
                                               glm::vec3 from) {
    if (positions.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec3 d = positions[i] - from;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace game
