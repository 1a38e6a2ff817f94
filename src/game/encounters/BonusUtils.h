#pragma once
// BonusUtils: the arithmetic of the bonus gates. Its tables hold the values a random gate may
// show (+10 ... +100 and -10 ... -100 from the first, x2 ... x8 and ÷2 ... ÷8 from the second);
// GetRunnersAmountToAdd turns a bonus and the squad's size into the change of soldiers (not the
// new count), and GetBonusString into the text the gate shows.

#include <cstdint>
#include <span>
#include <string>

#include "platform/scene/EnumNames.h"

namespace game {

struct Bonus;

class BonusUtils {
public:
    enum class BonusType : std::int32_t {
        Add = 0,       // "+", the add colour
        Multiply = 1,  // "x", the add colour
        Minus = 2,     // "-", the minus colour
        Divide = 3,    // "÷", the minus colour
    };

    // 10 to 70 by 5, then 80, 90, 100: the values of Add and Minus.
    static std::span<const int> MinusAddValues();
    // 2 to 8: the values of Multiply and Divide.
    static std::span<const int> MultiplyDivideValues();

    // One of the four operations, each as likely, with a value drawn from its table, by the
    // engine's random numbers.
    static Bonus GetRandomBonus();
    // How many soldiers to add (negative: to remove) when `currentRunnersAmount` soldiers take
    // the bonus: 7 through x3 adds 14, 7 through ÷2 removes 4. A divisor of 0 leaves nobody.
    static int GetRunnersAmountToAdd(int currentRunnersAmount, const Bonus& bonus);
    // The symbol and the value with no space: "+25", "x3", "-40", "÷2".
    static std::string GetBonusString(const Bonus& bonus);
    // Add and Multiply grow the squad's count (they take the add colour).
    static bool IsAddType(BonusType type);

private:
    static BonusType GetRandomBonusType();
};

using BonusType = BonusUtils::BonusType;

}  // namespace game

SR_ENUM_NAMES(game::BonusUtils::BonusType, Add, Multiply, Minus, Divide);
