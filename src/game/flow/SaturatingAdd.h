#pragma once
// Adding to a stored total that must never wrap: the sum stops at the int range's ends.

#include <limits>

namespace game {

constexpr int SaturatingAdd(int total, int amount) {
    if (amount > 0 && total > std::numeric_limits<int>::max() - amount) {
        return std::numeric_limits<int>::max();
    }
    if (amount < 0 && total < std::numeric_limits<int>::min() - amount) {
        return std::numeric_limits<int>::min();
    }
    return total + amount;
}

}  // namespace game
