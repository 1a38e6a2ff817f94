#include "app/TapActions.h"

namespace app {

std::optional<platform::InputAction> TapAction(game::GameState before, game::GameState after) {
    if (before != after) {
        return std::nullopt;  // the tap (a button) or the game itself moved on
    }
    switch (after) {
        case game::GameState::MENU:
            return platform::InputAction{"play", {}, 0.0};
        case game::GameState::LEVELCOMPLETE:
            return platform::InputAction{"next", {}, 0.0};
        case game::GameState::GAMEOVER:
            return platform::InputAction{"retry", {}, 0.0};
        default:
            return std::nullopt;
    }
}

}  // namespace app
