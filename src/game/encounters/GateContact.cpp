/*
 * Tests whether a contact may take a gate and, as a separate step, turns the gate's bonus into a
 * change of the soldier count; ApplyGateBonus does not repeat the test.
 */
#include "game/encounters/GateContact.h"

#include "game/encounters/Bonus.h"
#include "game/flow/GameManager.h"
#include "game/squad/Squad.h"
#include "platform/engine/Trace.h"
#include "platform/physics/Collider.h"

namespace game {

bool TakesGate(const platform::Collider& other) {
    const GameManager* manager = GameManager::Instance();
    // The null test stands first, so a contact without a controller is refused before the pointer
    // is used.
    return manager != nullptr && manager->IsGame() && other.object().HasTag("Soldier");
}

void ApplyGateBonus(const Bonus& bonus) {
    // A big soldier counts as one.
    const int soldiers = static_cast<int>(Squad::Require().GetSoldiers().size());
    const int amount = BonusUtils::GetRunnersAmountToAdd(soldiers, bonus);
    platform::TraceEvent("gate",
                         {{"bonus", BonusUtils::GetBonusString(bonus)}, {"amount", amount}});
    GameManager::Require().AddSoldiers(amount);
}

}  // namespace game
