#pragma once
// Window mode: the engine's scene in a window, a frame for every frame the screen shows,
// stepped by the real time that passed, until the window is closed.

#include <functional>
#include <string>

#include "platform/runtime/Engine.h"

namespace app {

struct WindowRun {
    std::string spriteDirectory;       // the content's sprites folder
    std::function<void()> beforeStep;  // each frame before the engine steps (input actions)
    std::function<void()> afterStep;   // each frame after it (the trace)
};

// Opens the window and runs until it closes. Throws std::runtime_error naming what failed
// (no display, no GL 3.3 context).
void RunWindow(platform::Engine& engine, const WindowRun& run);

}  // namespace app
