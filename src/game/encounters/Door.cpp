#include "game/encounters/Door.h"

#include "game/encounters/GateContact.h"

namespace game {

void Door::OnStart() {
    if (RandomBonus) {
        SetRandomBonus();
    }
    ConfigureBonusText();
    ConfigureBonusGradient();
}

void Door::SetRandomBonus() {
    Bonus = BonusUtils::GetRandomBonus();
}

void Door::ConfigureBonusText() {
    DoorText->text = BonusUtils::GetBonusString(Bonus);
}

void Door::ConfigureBonusGradient() {
    DoorGradient->color = BonusUtils::IsAddType(Bonus.GetBonusType()) ? AddColor : MinusColor;
}

void Door::OnTriggerContact(platform::Collider& other) {
    // Dead once taken: a contact reported later in the same frame finds the gate gone too.
    if (!taken_ && TakesGate(other)) {
        AddSoldiers(other.transform().position().x);
    }
}

void Door::AddSoldiers(float /*soldierX*/) {
    DisableDoor();
    ApplyGateBonus(Bonus);
}

void Door::DisableDoor() {
    taken_ = true;
    doorCollider->SetEnabled(false);
}

}  // namespace game
