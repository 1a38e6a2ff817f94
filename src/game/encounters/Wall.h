#pragma once
// Wall: kills the small soldiers that run into it (their death by a wall) and is knocked over
// by a big soldier, who goes on unharmed: its collider goes off and it tips forward about its
// base (its object's origin) to 90 degrees in half a second, and stays lying in the scene, so
// later soldiers pass it. Bullets and enemies leave it alone.
//
// The look is a child object (by convention "Body"), so that breaking the fallen wall into
// pieces can later be put there without touching the rules.

#include <string_view>

#include "game/encounters/Obstacle.h"
#include "platform/physics/Collider.h"

namespace game {

class Wall : public platform::ComponentBase<Wall, Obstacle> {
public:
    static constexpr std::string_view kTypeName = "Wall";
    static constexpr float kFallSeconds = 0.5f;
    static constexpr float kFallenAngle = 90.0f;

    // Authored.
    platform::Ref<platform::Collider> Collider;

    template <typename V>
    void VisitFields(V& v) {
        v("Collider", Collider);
    }

    void OnSoldierCollision(Soldier& soldier) override;
    void OnBulletCollision() override {}
    void OnEnemyCollision() override {}

    bool IsKnockedOver() const { return knockedOver_; }

private:
    void DestroyWall();

    bool knockedOver_ = false;
};

}  // namespace game
