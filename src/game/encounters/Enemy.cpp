/*
 * Runs one enemy from frame to frame: OnUpdate picks a target afresh, then AttackRunner turns to
 * it and strikes when it is near and the pause is over. Hit takes damage from outside and, once
 * the hit points are gone, Explode starts the death: looks, notice to the squad, removal routine
 * and win check. Both paths test currentHp first, so a dead enemy neither acts nor takes further
 * hits while its object awaits removal.
 */
#include "game/encounters/Enemy.h"

#include <optional>

#include "game/flow/GameManager.h"
#include "game/squad/Nearest.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/engine/Trace.h"
#include "platform/scene/Scene.h"

namespace game {

// Lists the authored fields by hand, so a new one must be added here too or copies fall back to
// its default. Target, squad, hit points and attack time are left out and begin at their initial
// values.
Enemy::Enemy(const Enemy& other)
    : ComponentBase(other),
      Explosion(other.Explosion),
      SoldierLayer(other.SoldierLayer),
      DetectionDistance(other.DetectionDistance),
      MoveSpeed(other.MoveSpeed),
      Hp(other.Hp),
      Damage(other.Damage),
      DamageRateSeconds(other.DamageRateSeconds),
      Animator(other.Animator),
      Meshes(other.Meshes),
      DeadMaterial(other.DeadMaterial) {}

Soldier* Enemy::Target() const {
    return targetSoldier.Get();
}

void Enemy::OnCreate() {
    // Alive from the moment it exists: a win check made before this enemy's first frame (the
    // final wave is spawned inside a state change) must count it.
    currentHp = Hp;
    currentDamage = Damage;
}

void Enemy::OnStart() {
    transform().SetWorldEuler(glm::vec3(0.0f, 180.0f, 0.0f));
    currentHp = Hp;
    currentDamage = Damage;
    // The scene's one squad: its registered instance, else a search by type (which walks every
    // component of the scene, costly beside a large squad).
    Squad* found = Squad::Instance();
    // An instance from another scene is not this enemy's squad, so it is passed over.
    if (found == nullptr || &found->scene() != &scene()) {
        found = scene().FindComponent<Squad>();
    }
    squad = found ? platform::MakeRef(*found) : platform::Ref<Squad>();
}

void Enemy::OnUpdate() {
    if (currentHp <= 0) {
        return;
    }
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    const GameState state = manager->GameState();
    if (state != GameState::GAME && state != GameState::FINAL_RUN &&
        state != GameState::FINAL_FIGHT) {
        return;
    }
    FindTargetRunner();
    if (targetSoldier) {
        AttackRunner();
    }
}

void Enemy::FindTargetRunner() {
    const glm::vec3 at = transform().position();
    Soldier* best = nullptr;
    if (DetectionDistance > 0.0f) {
        auto& physics = scene().System<platform::PhysicsWorld>();
        Squad::Sightings<Soldier> candidates;
        for (platform::Collider* collider :
             physics.OverlapSphere(at, DetectionDistance, SoldierLayer)) {
            Soldier* soldier = collider->object().FindComponent<Soldier>();
            // Colliders on the layer without a Soldier, and soldiers already dead, must not become
            // targets.
            if (soldier != nullptr && !soldier->IsDead()) {
                candidates.add(soldier, soldier->transform().position());
            }
        }
        // The index found among the positions also picks the soldier, so both lists must keep the
        // same order.
        const auto pick = NearestIndex(candidates.positions, at);
        best = pick ? candidates.targets[*pick] : nullptr;
    } else {
        const auto& soldiers = squad->SoldierSightings();
        const auto pick = NearestIndex(soldiers.packed, at);
        best = pick ? soldiers.targets[*pick] : nullptr;
    }
    if (best != nullptr) {
        targetSoldier = platform::MakeRef(*best);
        StartMoving();
    } else {
        targetSoldier = nullptr;
        StopMoving();
    }
}

void Enemy::SetAnimatorState(int state) {
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetInteger("State", state);
    }
}

void Enemy::StartMoving() {
    SetAnimatorState(kRun);
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetFloat("RunSpeed", MoveSpeed / kRunSpeedDivisor);
    }
}

void Enemy::StopMoving() {
    SetAnimatorState(kIdle);
}

void Enemy::AttackRunner() {
    Soldier& target = *targetSoldier;
    const glm::vec3 goal = target.transform().position();
    transform().LookAt(goal);
    // At exactly 1 unit the enemy still runs; a strike needs less.
    if (glm::distance(transform().position(), goal) >= kReach) {
        SetAnimatorState(kRun);
        return;
    }
    // After a strike at 5.0 with a rate of 1, the next can come only in a frame later than 6.0.
    // lastAttackTime starts at 0, so the first strike also waits until game time has passed
    // DamageRateSeconds.
    if (scene().time().time - lastAttackTime > DamageRateSeconds) {
        Attack(target);
    }
}

void Enemy::Attack(Soldier& soldier) {
    SetAnimatorState(kStrike);
    lastAttackTime = scene().time().time;
    // Compared before Hit is called: damage 2 against 2 points left lets go of the target.
    if (currentDamage >= soldier.CurrentHp()) {
        targetSoldier = nullptr;  // this blow kills it
    }
    soldier.Hit(currentDamage);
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
    platform::TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}}, transform().position());
    for (const auto& mesh : Meshes) {
        if (platform::Renderer* renderer = mesh.Get()) {
            renderer->color = DeadMaterial;
        }
    }
    if (platform::ParticleEffect* explosion = Explosion.Get()) {
        explosion->Play();
    }
    // Replaces only the local height; x and z stay where the enemy fell.
    glm::vec3 local = transform().localPosition();
    local.y = kDeadHeight;
    transform().SetLocalPosition(local);
    SetAnimatorState(kDead);
    if (Squad* instance = Squad::Instance()) {
        instance->OnEnemiesChanged();  // soldiers still to search this frame pass over it
    }
    StartRoutine(DelayedDestroy());
    // Comes after currentHp has dropped to 0 or less, so this enemy already reads as dead though
    // its object is still in the scene.
    if (GameManager* manager = GameManager::Instance()) {
        manager->CheckWin();
    }
}

platform::Routine Enemy::DelayedDestroy() {
    co_await platform::Seconds{kRemoveAfterSeconds};
    scene().Remove(object());
}

}  // namespace game
