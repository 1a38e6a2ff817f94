#pragma once
// Scripted pointer input: the actions "tap X Y", "press X Y", "move X Y" and "release" move the
// engine's PointerState as a finger or mouse would, in screen pixels from the lower-left corner
// (y up). A tap goes down at once and comes up at the start of the next frame, so the screens
// see a press and then a release over the same point.

#include "platform/engine/Engine.h"

namespace app {

class PointerScript {
public:
    // Binds the four actions. `ownsFrame`: no device feeds the pointer (headless), so each
    // frame's went-down and went-up flags are cleared here.
    PointerScript(platform::Engine& engine, bool ownsFrame);

    // Before each frame's actions: starts the pointer's frame when this owns it, and lifts the
    // pointer of a tap made during the last frame.
    void BeforeFrame();

private:
    platform::Engine& engine_;
    bool ownsFrame_;
    bool tapPending_ = false;
};

}  // namespace app
