/*
 * Routes a trigger contact to a hook by the first tag that matches, so one call reaches at most
 * one hook.
 */
#include "game/encounters/Obstacle.h"

#include "game/squad/Soldier.h"
#include "platform/physics/Collider.h"

namespace game {

void Obstacle::OnSoldierCollision(Soldier& soldier) {
    soldier.Explode(true);
}

void Obstacle::OnTriggerContact(platform::Collider& other) {
    platform::SceneObject& object = other.object();
    if (object.HasTag("Soldier")) {
        // The tag alone is not enough: a tagged object without a Soldier component is passed over.
        if (auto* soldier = object.FindComponent<Soldier>()) {
            OnSoldierCollision(*soldier);
        }
    } else if (object.HasTag("Bullet")) {
        OnBulletCollision();
    } else if (object.HasTag("Enemy")) {
        OnEnemyCollision();
    }
}

}  // namespace game
