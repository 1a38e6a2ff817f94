/*
 * Lets scripted actions drive the pointer. The constructor binds them; a tap is split in two,
 * pressed by its action and released by the next BeforeFrame, with tapPending_ as the link.
 */
#include "app/PointerScript.h"

#include "platform/device/PointerState.h"
#include "platform/engine/InputActions.h"

namespace app {
namespace {

glm::vec2 Point(const platform::InputAction& action) {
    return {action.Number(0), action.Number(1)};
}

}  // namespace

PointerScript::PointerScript(platform::Engine& engine, bool ownsFrame)
    : engine_(engine), ownsFrame_(ownsFrame) {
    auto& actions = engine.Service<platform::InputActions>();
    auto& pointer = engine.Service<platform::PointerState>();
    // Keeps `this`, so the script must not move or go away while the action can still fire.
    actions.Bind("tap", [this, &pointer](const platform::InputAction& action) {
        pointer.Press(Point(action));
        tapPending_ = true;
    });
    actions.Bind("press",
                 [&pointer](const platform::InputAction& action) { pointer.Press(Point(action)); });
    actions.Bind("move",
                 [&pointer](const platform::InputAction& action) { pointer.Move(Point(action)); });
    actions.Bind("release",
                 [&pointer](const platform::InputAction&) { pointer.Release(pointer.position()); });
}

void PointerScript::BeforeFrame() {
    auto& pointer = engine_.Service<platform::PointerState>();
    if (ownsFrame_) {
        // Must come before the release below, or it would clear that release's went-up flag at
        // once.
        pointer.BeginFrame();
    }
    if (tapPending_) {
        tapPending_ = false;
        pointer.Release(pointer.position());
    }
}

}  // namespace app
