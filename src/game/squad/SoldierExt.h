#pragma once
// SoldierExt: telling small soldiers from big ones in a soldier list.

#include "game/flow/GameManager.h"

namespace game::SoldierExt {

// The entries of `soldiers`, in order, that are not big soldiers (an empty entry counts as
// small).
SoldierList FilterSmallSoldiers(const SoldierList& soldiers);

}  // namespace game::SoldierExt
