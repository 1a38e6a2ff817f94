#pragma once
// CircularSaw: a spinning blade that patrols sideways across the road between two world x
// (MinMaxX) and kills the soldiers that touch it; bullets and enemies leave it alone.
//
// The first leg heads for the end farther from where the saw stands (MinMaxX.y when both are
// as far) at the speed of a full sweep: PatrolDuration times its length over the range's. Every
// later leg runs exactly from one end to the other in PatrolDuration. A saw whose two ends are
// equal has no range to patrol and stays where it stands, spinning. The blade (Renderer) turns
// about its own forward axis every frame, in any game state.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "game/encounters/Obstacle.h"
#include "platform/scene/RefCache.h"

namespace game {

class CircularSaw : public platform::ComponentBase<CircularSaw, Obstacle> {
public:
    static constexpr std::string_view kTypeName = "CircularSaw";
    // The spin reads the header, the blade's reference, its cache and the turn of a frame.
    static constexpr int kUpdateLines = 3;

    // Authored.
    platform::Ref<platform::Transform> Renderer;  // the blade
    float RotationSpeed = 0.0f;                   // degrees per second
    glm::vec2 MinMaxX{0.0f};                      // the two ends, world x
    float PatrolDuration = 0.0f;                  // seconds of one sweep

    template <typename V>
    void VisitFields(V& v) {
        v("Renderer", Renderer);
        v("RotationSpeed", RotationSpeed);
        v("MinMaxX", MinMaxX);
        v("PatrolDuration", PatrolDuration);
    }

    void OnSoldierCollision(Soldier& soldier) override;
    void OnBulletCollision() override {}
    void OnEnemyCollision() override {}

    glm::vec3 TargetPosition() const { return targetPosition; }
    // Seconds of the leg under way (0 before the first and for a saw that stays put).
    float LegDuration() const { return legDuration_; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void PrefetchForUpdate() const override;

private:
    void MoveToTargetPosition();
    void SetNextTargetPosition();
    void Rotate();

    glm::vec3 targetPosition{0.0f};
    // The blade, spun every frame: its reference's full check costs two scattered loads.
    platform::RefCache<platform::Transform> blade_;
    // The turn of one frame, kept while the frame's angle stays the same (a steady frame rate).
    float stepDegrees_ = 0.0f;
    glm::quat step_{1.0f, 0.0f, 0.0f, 0.0f};
    float legDuration_ = 0.0f;
    bool firstLeg_ = true;
};

}  // namespace game
