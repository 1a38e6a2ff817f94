#pragma once
// A tap on a touch screen that no button took: until the screens' buttons exist, a tap does
// what the one button of each screen would (play in the menu, go on after a win, retry after
// a loss), through the same input actions as the keys. Once a button takes the tap it has
// already changed the state, and this gives nothing.

#include <optional>

#include "game/flow/GameState.h"
#include "platform/engine/InputActions.h"

namespace app {

// The action for a tap that ended a frame which began and ended in `before` / `after`.
std::optional<platform::InputAction> TapAction(game::GameState before, game::GameState after);

}  // namespace app
