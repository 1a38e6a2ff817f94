/*
 * Copies the list without its big soldiers, told by a dynamic cast; a null entry casts to null and
 * so stays in.
 */
#include "game/squad/SoldierExt.h"

#include <algorithm>
#include <iterator>

#include "game/squad/Soldier.h"

namespace game::SoldierExt {

SoldierList FilterSmallSoldiers(const SoldierList& soldiers) {
    SoldierList small;
    std::copy_if(soldiers.begin(), soldiers.end(), std::back_inserter(small),
                 [](const Soldier* s) { return dynamic_cast<const BigSoldier*>(s) == nullptr; });
    return small;
}

}  // namespace game::SoldierExt
