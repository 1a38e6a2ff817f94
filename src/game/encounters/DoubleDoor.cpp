/*
 * Joins two gates in one component with one taken_ flag, so the squad gets one bonus from the
 * pair. OnStart settles the bonuses first, because the texts and colours are read from them and
 * not refreshed later. A contact that takes a gate passes its world x to AddSoldiers, which shuts
 * both and picks the side.
 */
#include "game/encounters/DoubleDoor.h"

#include "game/encounters/GateContact.h"

namespace game {

void DoubleDoor::OnStart() {
    if (randomBonuses) {
        SetRandomBonuses();
    }
    ConfigureBonusTexts();
    ConfigureBonusGradient();
}

void DoubleDoor::SetRandomBonuses() {
    rightBonus = BonusUtils::GetRandomBonus();
    leftBonus = BonusUtils::GetRandomBonus();
}

void DoubleDoor::ConfigureBonusTexts() {
    rightDoorText->text = BonusUtils::GetBonusString(rightBonus);
    leftDoorText->text = BonusUtils::GetBonusString(leftBonus);
}

void DoubleDoor::ConfigureBonusGradient() {
    auto colour = [this](const Bonus& bonus) {
        return BonusUtils::IsAddType(bonus.GetBonusType()) ? AddColor : MinusColor;
    };
    leftDoorGradient->color = colour(leftBonus);
    rightDoorGradient->color = colour(rightBonus);
}

void DoubleDoor::OnTriggerContact(platform::Collider& other) {
    // Dead once taken: a contact reported later in the same frame finds the gate gone too.
    if (!taken_ && TakesGate(other)) {
        AddSoldiers(other.transform().position().x);
    }
}

void DoubleDoor::AddSoldiers(float soldierX) {
    DisableDoors();
    ApplyGateBonus(soldierX > 0.0f ? rightBonus : leftBonus);
}

void DoubleDoor::DisableDoors() {
    taken_ = true;
    // The flag turns away contacts already reported; switching the colliders off prevents later
    // ones.
    for (const auto& collider : doorsColliders) {
        collider->SetEnabled(false);
    }
}

}  // namespace game
