/*
 * Leads all three kinds of contact to one Explode, which hides the barrel at once and leaves its
 * removal to a routine.
 */
#include "game/encounters/ExplosiveObstacle.h"

#include "game/squad/Soldier.h"
#include "platform/scene/Scene.h"

namespace game {

void ExplosiveObstacle::OnSoldierCollision(Soldier& soldier) {
    soldier.ExplodeBy(true, "barrel");
    Explode();
}

void ExplosiveObstacle::OnBulletCollision() {
    Explode();
}

void ExplosiveObstacle::OnEnemyCollision() {
    Explode();
}

void ExplosiveObstacle::Explode() {
    exploded_ = true;
    Mesh->SetActive(false);
    Collider->SetEnabled(false);
    ExplosionParticle->Play();
    // The object stays for a while so that the explosion just started has time to play.
    StartRoutine(DelayedDestroy());
}

platform::Routine ExplosiveObstacle::DelayedDestroy() {
    co_await platform::Seconds{kRemoveAfterSeconds};
    scene().Remove(object());
}

}  // namespace game
