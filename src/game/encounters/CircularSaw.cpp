/*
 * Patrols by a chain of tweens: each one, when complete, switches the target to the other end and
 * starts the next. OnStart sets off the chain, and OnUpdate only spins the blade.
 */
#include "game/encounters/CircularSaw.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/squad/Soldier.h"
#include "platform/scene/Scene.h"

namespace game {

void CircularSaw::OnSoldierCollision(Soldier& soldier) {
    soldier.ExplodeBy(true, "saw");
}

void CircularSaw::OnStart() {
    if (MinMaxX.x == MinMaxX.y) {
        return;  // no range: the saw stays where it stands
    }
    const glm::vec3 at = transform().position();
    const float toX = std::abs(MinMaxX.x - at.x);
    const float toY = std::abs(MinMaxX.y - at.x);
    targetPosition = at;
    targetPosition.x = toX > toY ? MinMaxX.x : MinMaxX.y;
    MoveToTargetPosition();
}

void CircularSaw::MoveToTargetPosition() {
    // With ends -3 and 3, a PatrolDuration of 2 and the saw at 1, the first leg goes to -3: 4 of 6
    // units in about 1.33 seconds. The range can't be 0 here, as OnStart has already returned for
    // equal ends.
    if (firstLeg_) {
        // From wherever the saw stands, at the pace of a full sweep (exactly PatrolDuration
        // when it stands on an end).
        const float range = std::abs(MinMaxX.x - MinMaxX.y);
        const float length = std::abs(targetPosition.x - transform().position().x);
        legDuration_ = PatrolDuration * length / range;
        firstLeg_ = false;
    } else {
        legDuration_ = PatrolDuration;
    }
    scene().tweens().Move(transform(), targetPosition, legDuration_).OnComplete([this] {
        SetNextTargetPosition();
    });
}

void CircularSaw::SetNextTargetPosition() {
    // Exact comparison works because the target was copied from one of these two ends.
    targetPosition.x = targetPosition.x == MinMaxX.x ? MinMaxX.y : MinMaxX.x;
    MoveToTargetPosition();
}

void CircularSaw::OnUpdate() {
    Rotate();
}

void CircularSaw::PrefetchForUpdate() const {
    blade_.Prefetch();
}

void CircularSaw::Rotate() {
    platform::Transform& blade = blade_.Require(Renderer);
    const float degrees = RotationSpeed * scene().time().deltaTime;
    if (degrees != stepDegrees_) {
        stepDegrees_ = degrees;
        step_ = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Multiplied on the right, the step turns the blade about its own axis.
    blade.SetLocalRotation(blade.localRotation() * step_);
}

}  // namespace game
