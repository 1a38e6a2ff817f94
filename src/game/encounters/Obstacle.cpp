#include "game/encounters/Obstacle.h"

#include "game/squad/Soldier.h"
#include "platform/physics/Collider.h"

namespace game {

void Obstacle::OnSoldierCollision(Soldier& soldier) {
    soldier.Explode(true);
}

void Obstacle::OnTriggerContact(platform::Collider& other) {
    platform::SceneObject& object = other.gameObject();
    if (object.CompareTag("Soldier")) {
        if (auto* soldier = object.GetComponent<Soldier>()) {
            OnSoldierCollision(*soldier);
        }
    } else if (object.CompareTag("Bullet")) {
        OnBulletCollision();
    } else if (object.CompareTag("Enemy")) {
        OnEnemyCollision();
    }
}

}  // namespace game
