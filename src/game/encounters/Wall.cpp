/*
 * Chooses by the soldier's run-time type: a BigSoldier topples the wall, while any other soldier
 * explodes and leaves it standing.
 */
#include "game/encounters/Wall.h"

#include "game/squad/Soldier.h"
#include "platform/scene/Scene.h"

namespace game {

void Wall::OnSoldierCollision(Soldier& soldier) {
    if (dynamic_cast<BigSoldier*>(&soldier) != nullptr) {
        DestroyWall();
    } else {
        soldier.Explode(false);
    }
}

void Wall::DestroyWall() {
    knockedOver_ = true;
    Collider->SetEnabled(false);
    // Starting from the current angles changes only x, so the wall keeps its heading as it falls.
    glm::vec3 fallen = transform().localEuler();
    fallen.x = kFallenAngle;
    scene().tweens().LocalRotate(transform(), fallen, kFallSeconds);
}

}  // namespace game
