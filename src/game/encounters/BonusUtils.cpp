/*
 * Draws random gate bonuses, works out what a bonus does to the squad's size and writes its label.
 * GetRandomBonus picks the operation first and then a value from the table that suits it, both
 * from the current engine's generator. The arithmetic and the text depend on their arguments alone
 * and need no engine.
 */
#include "game/encounters/BonusUtils.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/encounters/Bonus.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

constexpr std::array<int, 16> kMinusAddValues{10, 15, 20, 25, 30, 35, 40, 45,
                                              50, 55, 60, 65, 70, 80, 90, 100};
constexpr std::array<int, 7> kMultiplyDivideValues{2, 3, 4, 5, 6, 7, 8};
constexpr std::array<BonusType, 4> kTypes{BonusType::Add, BonusType::Multiply, BonusType::Minus,
                                          BonusType::Divide};

int PickFrom(std::span<const int> values) {
    auto& random = platform::Engine::Current().random();
    // The size is passed as the upper bound, so the index stays inside the table only because
    // Range leaves that bound out.
    return values[static_cast<std::size_t>(random.Range(0, static_cast<int>(values.size())))];
}

// Authored values may be large: the change is worked out wide and kept within int.
int Clamped(std::int64_t amount) {
    // An amount of 3,000,000,000 comes out as 2,147,483,647; the cast alone would not keep it in
    // range.
    return static_cast<int>(std::clamp<std::int64_t>(amount, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

std::span<const int> BonusUtils::MinusAddValues() {
    return kMinusAddValues;
}

std::span<const int> BonusUtils::MultiplyDivideValues() {
    return kMultiplyDivideValues;
}

BonusType BonusUtils::GetRandomBonusType() {
    auto& random = platform::Engine::Current().random();
    return kTypes[static_cast<std::size_t>(random.Range(0, static_cast<int>(kTypes.size())))];
}

Bonus BonusUtils::GetRandomBonus() {
    const BonusType type = GetRandomBonusType();
    const bool additive = type == BonusType::Add || type == BonusType::Minus;
    return Bonus(type, PickFrom(additive ? MinusAddValues() : MultiplyDivideValues()));
}

int BonusUtils::GetRunnersAmountToAdd(int currentRunnersAmount, const Bonus& bonus) {
    const std::int64_t n = currentRunnersAmount;
    const std::int64_t v = bonus.GetValue();
    switch (bonus.GetBonusType()) {
        case BonusType::Add:
            return Clamped(v);
        case BonusType::Multiply:
            // The product of two ints fits in 64 bits. With 10 soldiers, x1 gives 0 and x0 gives
            // -10, which removes them all.
            return Clamped(n * v - n);
        case BonusType::Minus:
            // Negated in 64 bits, since the lowest int has no positive counterpart in 32.
            return Clamped(-v);
        case BonusType::Divide:
            // Integer division truncates toward zero; nothing is left after a divisor of 0.
            return Clamped((v == 0 ? 0 : n / v) - n);
    }
    // Reached only by a value outside the four operations, which then changes nothing.
    return 0;
}

std::string BonusUtils::GetBonusString(const Bonus& bonus) {
    const char* symbol = "";
    switch (bonus.GetBonusType()) {
        case BonusType::Add:
            symbol = "+";
            break;
        case BonusType::Multiply:
            symbol = "x";
            break;
        case BonusType::Minus:
            symbol = "-";
            break;
        case BonusType::Divide:
            symbol = "\u00f7";  // ÷, as UTF-8
            break;
    }
    return symbol + std::to_string(bonus.GetValue());
}

bool BonusUtils::IsAddType(BonusType type) {
    return type == BonusType::Add || type == BonusType::Multiply;
}

}  // namespace game
