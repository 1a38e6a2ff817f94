#pragma once
// Enemy: a hostile unit on the road or at the finish. While the game runs (GAME, FINAL_RUN,
// FINAL_FIGHT) it picks the nearest living soldier every frame, turns to it, runs at it and
// strikes it when within 1 unit, at most once per DamageRateSeconds. Bullets wear its hit
// points down; at 0 or less it dies: dead look, explosion, win check, removal 3 seconds later.
//
// The run animation carries the enemy forward (the Animator's carrying run, paced by
// "RunSpeed" = MoveSpeed / 7); this component only turns it and sets the animator's state.
// The looks (Animator, Explosion, Meshes) may be left unset: the enemy then fights unseen and
// in place.

#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace game {

class Soldier;
class Squad;

class alignas(platform::kCacheLine) Enemy : public platform::ComponentBase<Enemy> {
public:
    static constexpr std::string_view kTypeName = "Enemy";
    // Animator "State" values.
    static constexpr int kIdle = 0;
    static constexpr int kRun = 1;
    static constexpr int kStrike = 2;
    static constexpr int kDead = 3;
    // Strikes reach this far (world units).
    static constexpr float kReach = 1.0f;
    static constexpr float kRemoveAfterSeconds = 3.0f;
    static constexpr float kDeadHeight = 0.2f;
    // "RunSpeed" is MoveSpeed divided by this.
    static constexpr float kRunSpeedDivisor = 7.0f;

    // Authored.
    platform::Ref<platform::ParticleEffect> Explosion;
    platform::LayerMask SoldierLayer;
    // Search radius; 0 or less: every soldier of the squad, at any distance.
    float DetectionDistance = 0.0f;
    float MoveSpeed = 0.0f;
    int Hp = 1;
    int Damage = 0;
    float DamageRateSeconds = 1.0f;
    platform::Ref<platform::Animator> Animator;
    std::vector<platform::Ref<platform::Renderer>> Meshes;
    // The dead look: the colour every renderer of Meshes takes.
    platform::Color DeadMaterial{0.25f, 0.25f, 0.25f, 1.0f};

    template <typename V>
    void VisitFields(V& v) {
        v("Explosion", Explosion);
        v("SoldierLayer", SoldierLayer);
        v("DetectionDistance", DetectionDistance);
        v("MoveSpeed", MoveSpeed);
        v("Hp", Hp);
        v("Damage", Damage);
        v("DamageRateSeconds", DamageRateSeconds);
        v("Animator", Animator);
        v("Meshes", Meshes);
        v("DeadMaterial", DeadMaterial);
    }

    Enemy() = default;
    // A copy takes the authored fields; the run-time state starts over.
    Enemy(const Enemy& other);

    bool IsDead() const { return currentHp <= 0; }
    int CurrentHp() const { return currentHp; }
    Soldier* Target() const;
    // Nothing if already dead; otherwise subtracts the damage and dies at 0 or less.
    void Hit(int damage);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void FindTargetRunner();
    void AttackRunner();
    void SetAnimatorState(int state);
    void StartMoving();
    void StopMoving();
    void Attack(Soldier& soldier);
    void Explode();
    platform::Routine DelayedDestroy();

    platform::Ref<Soldier> targetSoldier;
    platform::Ref<Squad> squad;
    int currentHp = 0;
    int currentDamage = 0;
    double lastAttackTime = 0.0;  // game seconds
};

}  // namespace game
