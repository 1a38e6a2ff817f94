#pragma once
// The procedural clips of the game's characters: time-based poses of the humanoid rig.

#include <array>

#include "platform/anim/Clip.h"

namespace platform::clips {

Pose Stand(const ClipInput& in);         // at ease, breathing
Pose Idle(const ClipInput& in);          // hunched, arms ready, looking about
Pose Run(const ClipInput& in);           // one stride cycle per ClipInput::stride unit
Pose FallBackward(const ClipInput& in);  // hit from the front: topples onto its back
Pose FallForward(const ClipInput& in);   // run into a wall: knees give, falls on its face
Pose Strike(const ClipInput& in);        // right arm raised and swung down, kStrikeLength long

inline constexpr float kStrikeLength = 0.6f;

// Holding the gun up to aim, blended over the arms of `pose` by `weight` (0 to 1).
void ApplyAim(Pose& pose, float weight);

// The arms' turns of a full aim, which a shooting soldier's arms hold frame after frame.
struct AimTurn {
    HumanBone bone;
    glm::quat turn;
};
const std::array<AimTurn, 4>& FullAim();

}  // namespace platform::clips
