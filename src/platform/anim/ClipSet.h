#pragma once
// ClipSet: which clips a character's "State" values select. Content picks the set on the
// Animator ("clipSet": "Soldier" or "Enemy").
//
//   State   Soldier                          Enemy
//   0       Stand                            Idle
//   1       Run (paced by "RunSpeed")        Run (paced by "RunSpeed", carries the enemy)
//   2       -                                Strike (plays out its swing)
//   3       FallBackward (killed from front) Dead (falls backward)
//   4       FallForward (killed by a wall)   -
//
// Soldiers also raise their gun to aim while the flag "Shoot" is set.

#include "platform/anim/Clip.h"
#include "platform/scene/EnumNames.h"

namespace platform {

enum class ClipSet { Soldier, Enemy };

// The set's clip for a "State" value, or nullptr when it has none.
const Clip* FindClip(ClipSet set, int state);
// Whether "Shoot" raises the arms to aim.
bool AimsWhileShooting(ClipSet set);

}  // namespace platform

SR_ENUM_NAMES(platform::ClipSet, Soldier, Enemy);
