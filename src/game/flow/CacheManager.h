#pragma once
// CacheManager: the player's progress (coins and level) in the preferences store, and the coin
// total published on a subject. Static: it outlives scene reloads. Every save writes the
// preferences to the disk at once, so that a run killed right after a win keeps its coins.

#include <cstdint>
#include <string_view>

#include "kit/core/Subject.h"

namespace game {

class CacheManager {
public:
    static constexpr std::string_view COINSKEY = "COINS";
    static constexpr std::string_view LEVELKEY = "LEVEL";

    static TarskGameKit::ISubject<int>& CoinSubject();
    static int GetCoins();
    // Stores the total, then publishes it.
    static void SaveCoins(int coinsAmount);
    static int GetLevel();
    static void SaveLevel(int level);

private:
    static TarskGameKit::Subject<int>& coinsSubject();
};

}  // namespace game
