#pragma once
// The game's states, from the menu through the run and the final fight to a win or a loss.

#include <cstdint>

#include "platform/scene/EnumNames.h"

namespace game {

enum class GameState : std::int32_t {
    MENU = 0,           // start screen; the squad stands; every scene load starts here
    GAME = 1,           // the squad runs along the road
    FINAL_RUN = 2,      // the finish line is crossed; the squad walks to its final position
    FINAL_FIGHT = 3,    // the squad fights the enemies spawned at the finish
    LEVELCOMPLETE = 4,  // every enemy is dead: won
    GAMEOVER = 5,       // no soldier is left: lost
};

}  // namespace game

SR_ENUM_NAMES(game::GameState, MENU, GAME, FINAL_RUN, FINAL_FIGHT, LEVELCOMPLETE, GAMEOVER);
