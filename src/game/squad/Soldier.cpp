/*
 * Runs one soldier from creation to removal: each frame it places its look-at point on the enemy
 * picked for it and tells its gun whether to shoot, and after the animator poses the body it turns
 * the spine toward that point. Targets come from the squad's shared search, with a search of its
 * own as fallback. Health, collider, gun and aiming permission are shut down together in
 * StopFighting, which every way of dying passes through before the object leaves its parent.
 * OnCreate must have run first, since it fills the health, the spine and the look-at rest position
 * the rest relies on.
 */
#include "game/squad/Soldier.h"

#include "game/encounters/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/squad/Gun.h"
#include "game/squad/Nearest.h"
#include "game/squad/Squad.h"
#include "platform/engine/Trace.h"
#include "platform/scene/Scene.h"

namespace game {

namespace {

// "State" values a soldier writes.
constexpr int kStanding = 0;
constexpr int kRunning = 1;
constexpr int kKilledFromFront = 3;
constexpr int kKilledByWall = 4;
// "RunSpeed" is the squad's speed divided by this.
constexpr float kRunSpeedDivisor = 5.0f;

// What killed the soldier exploding now, when a hazard named it (ExplodeBy).
std::string_view explodingBy;

// A cause named through ExplodeBy replaces `how`: a soldier exploding with front = true and a
// named cause is traced under that cause, not "front".
void TraceDeath(const Soldier& soldier, std::string_view how) {
    const bool big = dynamic_cast<const BigSoldier*>(&soldier) != nullptr;
    const std::string_view cause = explodingBy.empty() ? how : explodingBy;
    platform::TraceEvent("death", {{"who", big ? "big" : "soldier"}, {"how", cause}},
                         soldier.transform().position());
}

}  // namespace

// Only authored fields are copied. Health, spine, renderers and the look-at rest position belong
// to one instance, and OnCreate works them out again for the copy.
Soldier::Soldier(const Soldier& other)
    : ComponentBase(other),
      Collider(other.Collider),
      Gun(other.Gun),
      LookAtPoint(other.LookAtPoint),
      rotationOffset(other.rotationOffset),
      Animator(other.Animator),
      ExplodeParticles(other.ExplodeParticles),
      Hp(other.Hp) {}

void Soldier::OnCreate() {
    // The gun stays off until StartRunning or StopRunning switches it on; its OnEnable then begins
    // a full countdown.
    Gun->object().SetActive(false);
    Renderers.clear();
    for (platform::Renderer* renderer : object().FindComponentsInTree<platform::Renderer>()) {
        Renderers.push_back(platform::MakeRef(*renderer));
    }
    currentHp = Hp;
    if (Squad* squad = Squad::Instance()) {
        squad->OnSoldiersChanged();  // one more living soldier, once it is a child of the squad
    }
    platform::Animator* animator = Animator.Get();
    platform::Transform* spine =
        animator ? animator->GetBoneTransform(platform::HumanBone::Spine) : nullptr;
    playerSpine = spine ? platform::MakeRef(*spine) : platform::Ref<platform::Transform>();
    if (animator != nullptr && spine == nullptr) {
        scene().log().Warning(object().Path() +
                              ": the soldier's animator has no spine bone; it will not aim");
    }
    rotationPermission = false;
    isInvincible = true;
    lookAtStart = LookAtPoint->localPosition();
    // The hook lives in the gun, so it holds a reference that it checks, not a bare `this`. It
    // aims only when the last pose was skipped, which makes the bullet leave along an up-to-date
    // muzzle.
    Gun->SetBeforeShot([soldier = platform::MakeRef(*this)] {
        if (Soldier* s = soldier.Get(); s != nullptr && s->aimPending_) {
            s->Aim();
        }
    });
    StartRoutine(EndInvincibility());
}

platform::Routine Soldier::EndInvincibility() {
    co_await platform::Seconds{kInvincibleSeconds};
    isInvincible = false;
}

platform::Routine Soldier::RemoveBody() {
    co_await platform::Seconds{kBodySeconds};
    scene().Remove(object());
}

// ---- targeting and aiming -----------------------------------------------------------------

void Soldier::PrefetchForUpdate() const {
    // Everything the target search reaches is an object of its own.
    collider_.Prefetch();
    lookAtPoint_.Prefetch();
    gun_.Prefetch();
    __builtin_prefetch(&transform());
}

void Soldier::OnUpdate() {
    // StopFighting fails both conditions, so a dead soldier neither searches nor sets its gun
    // shooting again.
    if (collider_.Require(Collider).IsEnabled() && currentHp >= 1) {
        PickTarget();
    }
}

void Soldier::PickTarget() {
    Squad* squad = Squad::Instance();
    if (squad != nullptr) {
        // The squad searches for all its living soldiers at once; a soldier it does not cover
        // searches by itself, with the same answer.
        const Squad::SharedTarget shared = squad->TargetOf(*this);
        if (shared.pick >= 0) {
            platform::Transform& self = transform();
            platform::Transform& lookAt = lookAtPoint_.Require(LookAtPoint);
            if (lookAt.parent() == &self) {
                // A living soldier is a child of the squad, which has the enemy in its own
                // space already: one step is left, and the result is SetPosition's to the bit.
                lookAt.SetLocalPosition(self.ParentToLocal(*shared.placeInSquad));
            } else {
                lookAt.SetPosition(squad->EnemySightings().positions[shared.pick]);
            }
            gun_.Require(Gun).isShooting = true;
            return;
        }
        // Only kUnknownTarget leads to a search alone; another negative pick goes straight to the
        // resting state below.
        if (shared.pick == Squad::kUnknownTarget && PickAlone(*squad)) {
            return;
        }
    }
    // Without a target the gun's countdown pauses at its present value, and the look-at point
    // returns to where it stood at creation, so the spine doesn't keep following the last enemy.
    gun_.Require(Gun).isShooting = false;
    lookAtPoint_.Require(LookAtPoint).SetLocalPosition(lookAtStart);
}

bool Soldier::PickAlone(Squad& squad) {
    const auto& sightings = squad.EnemySightings();
    platform::Transform& self = transform();
    const auto pick = NearestIndex(sightings.packed, self.position());
    // Empty only when there are no enemies; if no distance compares, the search still answers with
    // the first one.
    if (!pick) {
        return false;
    }
    platform::Transform& lookAt = lookAtPoint_.Require(LookAtPoint);
    // Squad-space places fit ParentToLocal only while the squad is the direct parent, so both
    // links are checked; otherwise the world position is used.
    if (lookAt.parent() == &self && self.parent() == &squad.transform()) {
        lookAt.SetLocalPosition(self.ParentToLocal(squad.EnemyPlacesInSquad()[*pick]));
    } else {
        lookAt.SetPosition(sightings.positions[*pick]);
    }
    gun_.Require(Gun).isShooting = true;
    return true;
}

void Soldier::OnEnable() {
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetPoseFollower(*this);
    }
}

void Soldier::OnDisable() {
    platform::Animator* animator = Animator.Get();
    // Stops following only if this soldier is still the follower, leaving one set by someone else
    // in place.
    if (animator != nullptr && animator->IsFollowedBy(*this)) {
        animator->StopPoseFollower();
    }
}

// An unposed frame only marks the aim as owed. Later skipped frames add nothing, and one Aim, from
// the next pose or just before a shot, settles it.
void Soldier::AfterPosing(platform::Animator& /*animator*/, bool posed) {
    if (!posed) {
        aimPending_ = true;
        return;
    }
    Aim();
}

void Soldier::Aim() {
    aimPending_ = false;
    if (!rotationPermission) {
        return;
    }
    platform::Transform* spine = spine_.Get(playerSpine);
    if (spine == nullptr) {
        return;
    }
    // The quaternion is rebuilt only when the authored angles change, sparing the Euler conversion
    // on other frames.
    if (rotationOffset != offsetAngles_) {
        offsetAngles_ = rotationOffset;
        offsetRotation_ = platform::QuatFromEuler(rotationOffset);
    }
    // LookAt replaces the rotation outright, so the offset has to come after it and cannot build
    // up from one aim to the next.
    spine->LookAt(lookAtPoint_.Require(LookAtPoint).position(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Turning the world rotation on the right is the same turn on the local rotation.
    spine->SetLocalRotation(spine->localRotation() * offsetRotation_);
}

// ---- running ------------------------------------------------------------------------------

void Soldier::StartRunning(float speed) {
    SetAnimatorState(kRunning);
    Gun->object().SetActive(true);
    if (platform::Animator* animator = Animator.Get()) {
        // A squad speed of 10 gives a RunSpeed of 2.
        animator->SetFloat("RunSpeed", speed / kRunSpeedDivisor);
        animator->SetBool("Shoot", true);
    }
    rotationPermission = true;
}

// Standing still also arms the soldier: gun on, shooting pose and aiming allowed, as when running.
void Soldier::StopRunning() {
    SetAnimatorState(kStanding);
    Gun->object().SetActive(true);
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetBool("Shoot", true);
    }
    rotationPermission = true;
}

void Soldier::MoveTo(glm::vec3 localPosition) {
    // An earlier move still under way would pull the same transform toward its old target.
    scene().tweens().Cancel(object());
    scene().tweens().LocalMove(transform(), localPosition, kMoveSeconds);
}

void Soldier::Merge() {
    MoveTo(glm::vec3(0.0f));
}

void Soldier::SetAnimatorState(int value) {
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetInteger("State", value);
    }
}

// ---- damage and death ---------------------------------------------------------------------

void Soldier::Hit(int damage) {
    // With 3 health, two hits of 2 leave 1, then -1, and the second explodes the soldier; further
    // hits stop here.
    if (currentHp < 1 || isInvincible) {
        return;
    }
    currentHp -= damage;
    if (currentHp <= 0) {
        Explode(true);
    }
}

void Soldier::StopFighting() {
    // Health goes to zero before the squad is told, so the squad can already see this soldier as
    // dead.
    currentHp = 0;
    if (Squad* squad = Squad::Instance()) {
        squad->OnSoldiersChanged();
    }
    Collider->SetEnabled(false);
    Gun->object().SetActive(false);
    if (platform::Animator* animator = Animator.Get()) {
        animator->SetBool("Shoot", false);
    }
    rotationPermission = false;
}

void Soldier::Explode(bool front) {
    if (isInvincible) {
        return;
    }
    TraceDeath(*this, front ? "front" : "wall");
    StopFighting();
    // Once detached, the body stays where it fell instead of being carried along by the squad.
    transform().DetachFromParent();
    glm::vec3 body = transform().position();
    body.y = kBodyHeight;
    transform().SetPosition(body);
    SetAnimatorState(front ? kKilledFromFront : kKilledByWall);
    if (platform::ParticleEffect* particles = ExplodeParticles.Get()) {
        particles->Play();
    }
    StartRoutine(RemoveBody());

    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // Asked only after StopFighting and detaching, so the soldier dying now is already out of the
    // fight when the squad is checked for survivors.
    if (Squad* squad = Squad::Instance(); squad != nullptr && squad->GetSoldiers().empty()) {
        manager->GameOver();
    }
    manager->onSoldiersUpdate();
}

void Soldier::InstantDeath() {
    if (isInvincible) {
        return;
    }
    TraceDeath(*this, "instant");
    StopFighting();
    transform().DetachFromParent();
    if (GameManager* manager = GameManager::Instance()) {
        manager->onSoldiersUpdate();
    }
    // Comes last because the object goes at once, with no body left lying and no timed removal.
    scene().RemoveNow(object());
}

void Soldier::ExplodeBy(bool front, std::string_view how) {
    // Clears the cause on every way out, including Explode's early return for an invincible
    // soldier, so it cannot label a later death.
    struct Reset {
        ~Reset() { explodingBy = {}; }
    } reset;
    explodingBy = how;
    Explode(front);
}

void BigSoldier::Explode(bool front) {
    TraceDeath(*this, front ? "front" : "wall");
    StopFighting();
    for (const auto& renderer : Renderers) {
        if (platform::Renderer* r = renderer.Get()) {
            // Hidden rather than removed: the object lives on until RemoveBody ends, giving the
            // particles time to play while the replacement stands in its place.
            r->SetEnabled(false);
        }
    }
    if (platform::ParticleEffect* particles = ExplodeParticles.Get()) {
        particles->Play();
    }
    // While still a child of the squad: the replacement takes this local spot.
    if (GameManager* manager = GameManager::Instance()) {
        manager->AddSoldierAtPosition(transform().localPosition());
    }
    transform().DetachFromParent();
    StartRoutine(RemoveBody());
}

}  // namespace game

// Targeting reads the first kUpdateLines lines (prefetched by the update walk); aiming lines 2
// to 4.
template <>
struct platform::LayoutCheck<game::Soldier> {
    SR_FIELDS_WITHIN_LINES(game::Soldier, isInvincible, game::Soldier::kUpdateLines)
    SR_FIELDS_WITHIN_LINES(game::Soldier, offsetAngles_, game::Soldier::kUpdateLines + 1)
};
