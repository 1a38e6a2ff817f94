#pragma once
// The screen the game is told about before its scene loads (the safe area is read on
// creation): the window's or the screenshot's size, and the safe area that
// SQUADRUSH_SAFE_AREA asks for on a desktop.

#include "platform/engine/Engine.h"

namespace app {

// Throws platform::InsetsError naming the variable when its value is malformed.
void SetUpScreen(platform::Engine& engine, int width, int height);

}  // namespace app
