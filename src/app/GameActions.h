#pragma once
// The player's actions that drive the game: "play", "formation X", "merge", "next", "retry".
// Scripted input (--input) and the window's keys reach the game through them; with the
// screens in the scene each one is a click on its button.

namespace platform {
class InputActions;
}

namespace app {

// Binds the five actions, reaching the scene at the time each action runs, so the bindings
// outlive scene reloads. An action while the scene has no controller, or a formation name
// outside the five, fails with an error naming the action.
void BindGameActions(platform::InputActions& actions);

}  // namespace app
