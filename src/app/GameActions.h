#pragma once
// The player's actions that drive the game flow controller: "play", "formation X" and "merge".
// Scripted input (--input) and, later, the screens' buttons reach the controller through them.

namespace platform {
class InputActions;
}

namespace app {

// Binds "play", "formation" and "merge" to the scene's GameManager at the time each action
// runs, so the bindings outlive scene reloads. An action while the scene has no controller, or
// a formation name outside the five, fails with an error naming the action.
void BindGameActions(platform::InputActions& actions);

}  // namespace app
