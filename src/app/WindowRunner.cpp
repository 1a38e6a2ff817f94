/*
 * Runs the game in a window, one Frame call per picture. Each frame polls events, works out how
 * many engine steps the elapsed time calls for, dispatches key presses as input actions, steps,
 * then draws and swaps. In fixed-step mode the time that does not fill a step is carried in owed_
 * to the next frame.
 */
#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"

namespace app {

std::optional<platform::InputAction> KeyAction(const std::string& key) {
    static const char* const kFormations[] = {"SQUARE", "SQUARE_LEFT", "SQUARE_RIGHT", "TRIANGLE",
                                              "SPLIT"};
    if (key == "space" || key == "enter") {
        return platform::InputAction{"play", {}, 0.0};
    }
    // The digit's distance from '1' indexes the table: key 3 gives index 2, SQUARE_RIGHT.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
        return platform::InputAction{"formation", {kFormations[key[0] - '1']}, 0.0};
    }
    if (key == "m") {
        return platform::InputAction{"merge", {}, 0.0};
    }
    if (key == "n") {
        return platform::InputAction{"next", {}, 0.0};
    }
    if (key == "r") {
        return platform::InputAction{"retry", {}, 0.0};
    }
    if (key == "s") {
        return platform::InputAction{"sound", {}, 0.0};
    }
    return std::nullopt;
}

// The renderer reads its paths from run_, since run has been moved from by then. It is also
// declared after the window, whose GL context it needs.
WindowLoop::WindowLoop(platform::Engine& engine, WindowRun run)
    : engine_(engine),
      run_(std::move(run)),
      renderer_({run_.spriteDirectory, run_.fontPath, kShaderDialect, &engine.log()}),
      builder_(&renderer_.atlas()),
      last_(Clock::now()) {}

bool WindowLoop::Frame() {
    if (window_.ShouldClose()) {
        return false;
    }
    auto& screen = engine_.Service<platform::ScreenInfo>();
    auto& pointer = engine_.Service<platform::PointerState>();
    window_.PollEvents(pointer, screen);
    const auto now = Clock::now();
    // A long stall (a dragged window, a debugger, a hidden browser tab) counts as a tenth of a
    // second, so the game never leaps ahead.
    float delta = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.1f);
    last_ = now;
    int steps = 1;
    if (run_.fixedSteps) {
        owed_ += delta;
        // With 0.04 s owed, 2.4 steps fit: two are taken and about 0.007 s stays owed. A fast
        // screen may get zero steps and simply draws again. On reaching the cap the remainder is
        // dropped, so a slow screen does not pile up debt.
        steps = std::min(static_cast<int>(owed_ / platform::Time::kFixedStep), kMaxStepsPerFrame);
        owed_ = steps == kMaxStepsPerFrame ? 0.0f : owed_ - steps * platform::Time::kFixedStep;
        delta = platform::Time::kFixedStep;
    }
    // Pointer input waits for a frame that steps, so that no step misses a press or release.
    if (run_.pointerInput && steps > 0) {
        run_.pointerInput(pointer);
    }
    // Keys are dispatched before the steps, and even in a frame that takes none.
    for (const std::string& key : window_.TakeKeyPresses()) {
        if (auto action = KeyAction(key)) {
            action->time = engine_.time().time;
            engine_.Service<platform::InputActions>().Dispatch(*action, engine_.log());
        }
    }
    for (int step = 0; step < steps; ++step) {
        if (step > 0) {
            pointer.BeginFrame();  // a press or release counts in one step only
        }
        if (run_.beforeStep) {
            run_.beforeStep();
        }
        engine_.Step(delta);
        if (run_.afterStep) {
            run_.afterStep();
        }
    }
    const glm::ivec2 size = window_.FramebufferSize();
    // A minimised window can report a framebuffer of zero size, which leaves nothing to draw into.
    if (size.x > 0 && size.y > 0) {
        renderer_.Draw(builder_.Build(engine_.scene(), size.x, size.y), size.x, size.y);
    }
    window_.SwapBuffers();
    return true;
}

void RunWindow(platform::Engine& engine, const WindowRun& run) {
    WindowLoop loop(engine, run);
    // The body is empty because Frame does all the work and returns false once the window should
    // close.
    while (loop.Frame()) {
    }
}

}  // namespace app
