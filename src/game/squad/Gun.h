#pragma once
// Gun: a soldier's weapon, on an object of its own below the soldier. While `isShooting` is
// set (the soldier sets it every frame, true while it has a living enemy picked) it counts
// down and fires one bullet from its muzzle each time the countdown runs out. The first shot
// after the gun's object is switched on comes `timer` +- 0.1 seconds of shooting later, each
// later one `timer` + 0.5 to 1.0 seconds after the previous; the countdown pauses while not
// shooting.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "game/squad/Bullet.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"

namespace game {

class alignas(platform::kCacheLine) Gun : public platform::ComponentBase<Gun> {
public:
    static constexpr std::string_view kTypeName = "Gun";
    // Random offset of the first shot after switching on, and of every later one.
    static constexpr float kFirstOffset = 0.1f;
    static constexpr float kLaterOffsetMin = 0.5f;
    static constexpr float kLaterOffsetMax = 1.0f;
    // The header and the countdown's line.
    static constexpr int kUpdateLines = 2;

    // Set every frame by the soldier; first, beside the countdown that reads it.
    bool isShooting = false;

private:
    friend struct platform::LayoutCheck<Gun>;
    float time = 0.0f;
    float extraTime = 0.0f;

public:
    // Authored.
    platform::Ref<Bullet> bulletTemplate;
    platform::Ref<platform::Transform> bulletPoint;  // position and direction of new bullets
    platform::Ref<platform::ParticleEffect> muzzleFlash;
    float timer = 0.0f;
    int Damage = 0;

    template <typename V>
    void VisitFields(V& v) {
        v("bulletTemplate", bulletTemplate);
        v("bulletPoint", bulletPoint);
        v("muzzleFlash", muzzleFlash);
        v("timer", timer);
        v("Damage", Damage);
    }

    Gun() = default;
    // A copy takes the authored fields; the countdown and the shot hook start over.
    Gun(const Gun& other);

    // Called just before each shot, to bring the muzzle's pose up to date (a soldier out of
    // view aims its spine only when it is about to shoot).
    void SetBeforeShot(std::function<void()> call) { beforeShot_ = std::move(call); }

    float Countdown() const { return time; }
    float ExtraTime() const { return extraTime; }
    // Bullets fired by every gun since the program started.
    static std::int64_t TotalFired() { return totalFired_; }
    // The sum of the muzzles' world positions over those shots (where the shots sound from).
    static glm::dvec3 FiredPlaces() { return firedPlaces_; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Fire();

    std::function<void()> beforeShot_;
    static inline std::int64_t totalFired_ = 0;
    static inline glm::dvec3 firedPlaces_{0.0};
};

}  // namespace game
