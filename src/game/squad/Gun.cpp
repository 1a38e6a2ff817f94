#include "game/squad/Gun.h"

#include "game/squad/Bullet.h"
#include "platform/scene/Scene.h"

namespace game {

Gun::Gun(const Gun& other)
    : ComponentBase(other),
      isShooting(other.isShooting),
      bulletTemplate(other.bulletTemplate),
      bulletPoint(other.bulletPoint),
      muzzleFlash(other.muzzleFlash),
      timer(other.timer),
      Damage(other.Damage) {}

void Gun::OnEnable() {
    time = timer;
    extraTime = scene().random().Range(-kFirstOffset, kFirstOffset);
}

void Gun::OnUpdate() {
    if (!isShooting) {
        return;  // the countdown keeps its value until shooting resumes
    }
    time -= scene().time().deltaTime;
    if (time + extraTime <= 0.0f) {
        // The next countdown first: a gun that cannot fire reports it once a shot, not once a
        // frame.
        time = timer;
        extraTime = scene().random().Range(kLaterOffsetMin, kLaterOffsetMax);
        Fire();
    }
}

void Gun::Fire() {
    if (beforeShot_) {
        beforeShot_();
    }
    const platform::Transform& muzzle = *bulletPoint;
    platform::SceneObject& copy =
        scene().Instantiate(bulletTemplate->object(), muzzle.position(), muzzle.rotation());
    if (auto* bullet = copy.FindComponent<Bullet>()) {
        bullet->damage = Damage;
    }
    muzzleFlash->Play();
    ++totalFired_;
    firedPlaces_ += glm::dvec3(muzzle.position());
}

}  // namespace game

template <>
struct platform::LayoutCheck<game::Gun> {
    SR_FIELDS_WITHIN_LINES(game::Gun, extraTime, game::Gun::kUpdateLines)
};
