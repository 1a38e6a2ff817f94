#pragma once
// Bonus: what a gate does to the squad, an operation and its operand; a small value authored
// on gates as {"bonusType": "Multiply", "value": 3}.

#include "game/encounters/BonusUtils.h"

namespace game {

struct Bonus {
    BonusType bonusType = BonusType::Add;
    int value = 0;

    Bonus() = default;
    Bonus(BonusType type, int v) : bonusType(type), value(v) {}

    BonusType GetBonusType() const { return bonusType; }
    int GetValue() const { return value; }

    template <typename V>
    void VisitFields(V& v) {
        v("bonusType", bonusType);
        v("value", value);
    }

    friend bool operator==(const Bonus&, const Bonus&) = default;
};

}  // namespace game
