#include "game/squad/Formation.h"

#include <algorithm>

namespace game {

int Formation::GetColumns(int count) {
    // count * 4 / 8 is half the count, fraction dropped.
    return std::clamp(count / 2, 1, 4);
}

void Formation::ApplyFormation(int count, const FormationType& formation,
                               const std::function<void(int, glm::vec3)>& moveTo) {
    ApplyFormation(
        count, [&formation](int index) { return formation.CalculatePosition(index); }, moveTo);
}

void Formation::ApplyFormation(int count, const std::function<glm::vec2(int)>& positionOf,
                               const std::function<void(int, glm::vec3)>& moveTo) {
    for (int i = 0; i < count; ++i) {
        const glm::vec2 slot = positionOf(i);
        moveTo(i, {slot.x, 0.0f, slot.y});
    }
}

}  // namespace game
