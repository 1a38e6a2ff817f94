#include "game/encounters/Enemy.h"

#include "game/flow/GameManager.h"
#include "platform/runtime/Trace.h"

namespace game {

void Enemy::OnStart() {
    currentHp = Hp;
}

void Enemy::Hit(int damage) {
    if (IsDead()) {
        return;
    }
    currentHp -= damage;
    if (currentHp <= 0) {
        Explode();
    }
}

void Enemy::Explode() {
    platform::TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}});
    if (GameManager* manager = GameManager::Instance()) {
        manager->CheckWin();
    }
}

}  // namespace game
