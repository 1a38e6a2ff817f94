#pragma once
// Clip: one procedural animation. It is a function from time to Pose plus the few facts the
// animator needs to schedule it.

#include <string_view>

#include "platform/anim/Pose.h"

namespace platform {

struct ClipInput {
    float time = 0.0f;    // seconds since the clip began
    float stride = 0.0f;  // stride cycles run since the clip began (paced by "RunSpeed")
    float height = 1.0f;  // the hips' rest height, the unit of the clips' position offsets
};

struct Clip {
    std::string_view name;
    Pose (*sample)(const ClipInput&) = nullptr;
    // Stride cycles per second at "RunSpeed" 1; 0 for clips that ignore "RunSpeed".
    float stridesPerSecond = 0.0f;
    // Once begun, a blow runs `length` seconds before another state can take over, so a "State"
    // held for a single frame still shows the whole swing.
    bool playsOut = false;
    float length = 0.0f;
    // A death: cuts a blow short, holds its last frame and takes no aiming layer.
    bool terminal = false;
    // Carries the character forward (enemies travel by their run).
    bool carries = false;
};

}  // namespace platform
