#include "game/squad/Squad.h"

#include "game/squad/Soldier.h"

namespace game {

SoldierList Squad::GetSoldiers() const {
    SoldierList soldiers;
    for (platform::Transform* child : transform().children()) {
        if (auto* soldier = child->gameObject().GetComponent<Soldier>();
            soldier != nullptr && soldier->CurrentHp() >= 1) {
            soldiers.push_back(soldier);
        }
    }
    return soldiers;
}

void Squad::AddSoldiers(int) {}
void Squad::AddSoldierAtPosition(glm::vec3) {}
platform::Routine Squad::Merge() {
    co_return;
}
void Squad::ApplySquareFormation() {}
void Squad::ApplySquareLeftFormation() {}
void Squad::ApplySquareRightFormation() {}
void Squad::ApplyTriangleFormation() {}
void Squad::ApplySplitFormation() {}

}  // namespace game
