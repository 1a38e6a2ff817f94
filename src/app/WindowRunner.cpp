#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>

#include "platform/device/glfw/Window.h"
#include "platform/render/FrameBuilder.h"
#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"
#include "platform/render/gl/GlRenderer.h"

namespace app {

std::optional<platform::InputAction> KeyAction(const std::string& key) {
    static const char* const kFormations[] = {"SQUARE", "SQUARE_LEFT", "SQUARE_RIGHT", "TRIANGLE",
                                              "SPLIT"};
    if (key == "space" || key == "enter") {
        return platform::InputAction{"play", {}, 0.0};
    }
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

void RunWindow(platform::Engine& engine, const WindowRun& run) {
    auto& screen = engine.Service<platform::ScreenInfo>();
    auto& pointer = engine.Service<platform::PointerState>();
    platform::Window window;
    platform::gl::GlRenderer renderer({run.spriteDirectory,
                                       std::string(platform::GlyphAtlas::kDefaultFont),
                                       platform::gl::ShaderDialect::Desktop, &engine.log()});
    platform::FrameBuilder builder(&renderer.atlas());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!window.ShouldClose()) {
        window.PollEvents(pointer, screen);
        for (const std::string& key : window.TakeKeyPresses()) {
            if (auto action = KeyAction(key)) {
                action->time = engine.time().time;
                engine.Service<platform::InputActions>().Dispatch(*action, engine.log());
            }
        }
        const auto now = Clock::now();
        // A long stall (a dragged window, a debugger) counts as a tenth of a second, so the
        // game never leaps ahead.
        const float delta =
            std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
        last = now;
        if (run.beforeStep) {
            run.beforeStep();
        }
        engine.Step(delta);
        if (run.afterStep) {
            run.afterStep();
        }
        const glm::ivec2 size = window.FramebufferSize();
        if (size.x > 0 && size.y > 0) {
            renderer.Draw(builder.Build(engine.scene(), size.x, size.y), size.x, size.y);
        }
        window.SwapBuffers();
    }
}

}  // namespace app
