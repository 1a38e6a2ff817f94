#pragma once
// Soldier: one runner of the squad, a direct child of the squad's object. It drives its
// animator ("State", "RunSpeed", "Shoot"), aims its spine and gun at the nearest living enemy
// the squad has found (the spine right after the animator has posed it), takes hits, and dies
// by an explosion (it leaves the squad; its body lies for 3 seconds) or an instant death (gone
// at once, used by merges). It cannot be harmed during its first second.
//
// Gun, Collider and LookAtPoint are required; the looks (Animator, ExplodeParticles) may be
// left unset, and the soldier then plays the same game unseen.
//
// BigSoldier: the merged soldier. Its explosion makes it vanish and leaves a small soldier on
// its spot.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "game/squad/Gun.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/RefCache.h"
#include "platform/scene/Routine.h"

namespace game {

class Squad;

class alignas(platform::kCacheLine) Soldier : public platform::ComponentBase<Soldier> {
public:
    static constexpr std::string_view kTypeName = "Soldier";
    // Seconds after creation during which hits, explosions and instant deaths are ignored.
    static constexpr float kInvincibleSeconds = 1.0f;
    // Seconds an exploded soldier's body stays in the scene.
    static constexpr float kBodySeconds = 3.0f;
    // Height at which an exploded body lies.
    static constexpr float kBodyHeight = 0.2f;
    // Seconds of a formation move.
    static constexpr float kMoveSeconds = 1.0f;
    // The target search reads the header and lines 1 to 3 (prefetched by the update walk, see
    // PrefetchForUpdate). Aiming runs during posing, long after the soldier has left the cache,
    // and nothing asks for its lines ahead: it reads lines 2 to 4 only.
    static constexpr int kUpdateLines = 4;
    friend struct platform::LayoutCheck<Soldier>;

    // Hot fields first, by who reads them, checked at compile time (docs/engine.md, "Layout
    // and per-frame caches"). Authored fields sit among them where their readers need them.
    // Line 1, the target search: is the soldier fighting, and where its aim point returns.
protected:
    platform::RefCache<platform::Collider> collider_;

public:
    platform::Ref<platform::Collider>
        Collider;  // authored: on the soldier's own object, tagged "Soldier"

protected:
    int currentHp = 0;
    // Where the aim point starts; it returns there while no enemy is picked.
    glm::vec3 lookAtStart{0.0f};

    // Line 2: the gun the search switches on and off; the offset turn of the aim.
    platform::RefCache<game::Gun> gun_;

public:
    platform::Ref<game::Gun> Gun;  // authored: on an object of its own below the soldier

protected:
    // rotationOffset as a rotation, made again whenever the angles change.
    glm::quat offsetRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    // Line 3: the aim point, written by the search and read by the aim.
    platform::RefCache<platform::Transform> lookAtPoint_;

public:
    platform::Ref<platform::Transform> LookAtPoint;  // authored
    // Authored: extra turn of the aimed spine, Euler degrees.
    glm::vec3 rotationOffset{0.0f, 52.0f, 0.0f};

protected:
    bool rotationPermission = false;
    bool aimPending_ = false;  // out of view, not aimed since the last posing
    bool isInvincible = true;

    // Line 4: the spine the aim turns.
    platform::RefCache<platform::Transform> spine_;
    platform::Ref<platform::Transform> playerSpine;
    glm::vec3 offsetAngles_{0.0f};

public:
    // Authored, cold.
    platform::Ref<platform::Animator> Animator;
    platform::Ref<platform::ParticleEffect> ExplodeParticles;
    int Hp = 1;

    template <typename V>
    void VisitFields(V& v) {
        v("Animator", Animator);
        v("Collider", Collider);
        v("Gun", Gun);
        v("LookAtPoint", LookAtPoint);
        v("ExplodeParticles", ExplodeParticles);
        v("Hp", Hp);
        v("rotationOffset", rotationOffset);
    }

    Soldier() = default;
    // A copy takes the authored fields; the run-time state starts over on creation.
    Soldier(const Soldier& other);

    bool IsDead() const { return currentHp <= 0; }
    int CurrentHp() const { return currentHp; }
    bool IsInvincible() const { return isInvincible; }
    bool IsAiming() const { return rotationPermission; }
    // The renderers collected on creation (the gun's excluded).
    const std::vector<platform::Ref<platform::Renderer>>& GetRenderers() const { return Renderers; }

    void StartRunning(float speed);
    void StopRunning();
    // Cancels the soldier's tweens and moves it to the local position over 1 second.
    void MoveTo(glm::vec3 localPosition);
    void Merge();
    void SetAnimatorState(int value);
    // Ignored while dead or invincible; at 0 hit points or less the soldier explodes.
    void Hit(int damage);
    // `front` true: killed from the front ("State" 3); false: by a wall ("State" 4).
    virtual void Explode(bool front);
    // Explode(front), with the death reported as by `how` (a hazard: "saw", "barrel") rather
    // than "front" or "wall".
    void ExplodeBy(bool front, std::string_view how);
    virtual void InstantDeath();

    // Aims the spine right after the animator has posed it (over the clip's spine). A soldier
    // out of view, left unposed, aims only when its gun is about to shoot: nobody sees its
    // spine, but the bullet leaves along it.
    void AfterPosing(platform::Animator& animator, bool posed);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void PrefetchForUpdate() const override;
    void OnDisable() override;

    // Turns the spine toward the aim point, then by the offset.
    void Aim();
    // Shared by both kinds of death: out of the squad's counting, gun off, no more aiming.
    void StopFighting();
    platform::Routine EndInvincibility();
    platform::Routine RemoveBody();

    std::vector<platform::Ref<platform::Renderer>> Renderers;

private:
    void PickTarget();
    // The search by itself, for a soldier the squad's shared one does not cover; false when
    // no enemy is in sight.
    bool PickAlone(Squad& squad);
};

class BigSoldier : public platform::ComponentBase<BigSoldier, Soldier> {
public:
    static constexpr std::string_view kTypeName = "BigSoldier";

    // Vanishes and leaves a small soldier at its local position; no invincibility test.
    void Explode(bool front) override;
};

}  // namespace game
