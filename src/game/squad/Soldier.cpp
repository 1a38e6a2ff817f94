#include "game/squad/Soldier.h"

#include "platform/scene/Scene.h"

namespace game {

void Soldier::OnCreate() {
    currentHp = Hp;
}

void Soldier::Explode(bool) {
    currentHp = 0;
    transform().DetachFromParent();
    scene().Remove(gameObject());
}

void Soldier::InstantDeath() {
    currentHp = 0;
    transform().DetachFromParent();
    scene().RemoveNow(gameObject());
}

void Soldier::StartRunning(float) {}
void Soldier::StopRunning() {}

void Soldier::MoveTo(glm::vec3 localPosition) {
    scene().tweens().Cancel(gameObject());
    scene().tweens().LocalMove(transform(), localPosition, 1.0f);
}

void BigSoldier::Explode(bool front) {
    Soldier::Explode(front);
}

}  // namespace game
