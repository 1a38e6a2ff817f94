#pragma once
// Window mode: the engine's scene in a window, a frame for every frame the screen shows,
// stepped by the real time that passed, until the window is closed.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/device/PointerState.h"
#include "platform/device/glfw/Window.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/gl/GlRenderer.h"

namespace app {

struct WindowRun {
    std::string spriteDirectory;       // the content's sprites folder
    std::function<void()> beforeStep;  // each frame before the engine steps (input actions)
    std::function<void()> afterStep;   // each frame after it (the trace)
    // Each frame after the window's events, for pointer input that comes from elsewhere (the
    // browser page's touches).
    std::function<void(platform::PointerState&)> pointerInput;
    std::string fontPath = std::string(platform::GlyphAtlas::kDefaultFont);
    // Steps of a fixed 1/60 s, as many as the real time that passed holds (at most
    // kMaxStepsPerFrame), instead of one step of that time: a slow screen then plays the same
    // game as a fast one (the browser on a phone).
    bool fixedSteps = false;
};

// The most fixed steps one frame takes; a slower screen plays in slow motion.
inline constexpr int kMaxStepsPerFrame = 6;

// The keyboard's shortcuts for the screens' buttons in a window:
// Space or Enter play, 1-5 the formations (square, left, right, triangle, split), M merges,
// N goes on to the next level, R retries, S turns sound on or off. Returns nullopt for a key that means nothing.
std::optional<platform::InputAction> KeyAction(const std::string& key);
inline constexpr const char* kKeyHelp =
    "keys: Space play, 1-5 formations (square, left, right, triangle, split), M merge, "
    "N next level, R retry, S sound on/off, Esc quit";

#ifdef __EMSCRIPTEN__
inline constexpr platform::gl::ShaderDialect kShaderDialect = platform::gl::ShaderDialect::Web;
#else
inline constexpr platform::gl::ShaderDialect kShaderDialect = platform::gl::ShaderDialect::Desktop;
#endif

// The window, its renderer and its clock; Frame polls the window's events, steps the engine by
// the real time that passed and draws. Throws std::runtime_error naming what failed (no
// display, no GL 3.3 context).
class WindowLoop {
public:
    WindowLoop(platform::Engine& engine, WindowRun run);
    // One frame; false (without stepping) once the window was asked to close.
    bool Frame();

private:
    using Clock = std::chrono::steady_clock;
    platform::Engine& engine_;
    WindowRun run_;
    platform::Window window_;
    platform::gl::GlRenderer renderer_;
    platform::FrameBuilder builder_;
    Clock::time_point last_;
    float owed_ = 0.0f;  // real seconds not yet stepped (fixed steps)
};

// Opens the window and runs until it closes. Throws std::runtime_error naming what failed
// (no display, no GL 3.3 context).
void RunWindow(platform::Engine& engine, const WindowRun& run);

}  // namespace app
