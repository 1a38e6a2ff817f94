#pragma once
// Window mode: the engine's scene in a window, a frame for every frame the screen shows,
// stepped by the real time that passed, until the window is closed.

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"

namespace app {

struct WindowRun {
    std::string spriteDirectory;       // the content's sprites folder
    std::function<void()> beforeStep;  // each frame before the engine steps (input actions)
    std::function<void()> afterStep;   // each frame after it (the trace)
};

// The keyboard's shortcuts for the screens' buttons in a window:
// Space or Enter play, 1-5 the formations (square, left, right, triangle, split), M merges,
// N goes on to the next level, R retries, S turns sound on or off. Returns nullopt for a key that means nothing.
std::optional<platform::InputAction> KeyAction(const std::string& key);
inline constexpr const char* kKeyHelp =
    "keys: Space play, 1-5 formations (square, left, right, triangle, split), M merge, "
    "N next level, R retry, S sound on/off, Esc quit";

// Opens the window and runs until it closes. Throws std::runtime_error naming what failed
// (no display, no GL 3.3 context).
void RunWindow(platform::Engine& engine, const WindowRun& run);

}  // namespace app
