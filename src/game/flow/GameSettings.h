#pragma once
// GameSettings: the game's tuning asset, loaded once from the resources (GameSettings::Instance()).

#include <string_view>

#include "kit/core/SingletonAsset.h"

namespace game {

class GameSettings : public TarskGameKit::SingletonAsset<GameSettings> {
public:
    static constexpr std::string_view kTypeName = "GameSettings";

    // The least number of small soldiers with which the merge button is enabled.
    int MinSoldierMerge = 0;

    template <typename V>
    void VisitFields(V& v) {
        v("MinSoldierMerge", MinSoldierMerge);
    }
};

}  // namespace game
