#pragma once
// Window: a GLFW window with an OpenGL 3.3 core context, portrait by default and resizable,
// that reports its pointer and size to the engine's PointerState and ScreenInfo; Escape closes
// it. A hidden one serves as the context for pictures drawn offscreen.

#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"

struct GLFWwindow;

namespace platform {

// No display, no GLFW, or no GL 3.3 core context; the message says which.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    int width = ScreenInfo::kDefaultWidth;
    int height = ScreenInfo::kDefaultHeight;
    std::string title = "Squad Rush";
    bool visible = true;
    int samples = 4;  // multisampling of the window's own framebuffer
    bool vsync = true;
};

// True when an X11 or Wayland display is named in the environment.
bool DisplayAvailable();

class Window {
public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ShouldClose() const;
    // Starts the pointer's frame, takes the pending window events into `pointer` and the
    // framebuffer's size into `screen`.
    void PollEvents(PointerState& pointer, ScreenInfo& screen);
    void SwapBuffers();
    // The keys pressed since the last call, as names: "space", "enter", "a".."z", "0".."9".
    std::vector<std::string> TakeKeyPresses();
    // The drawable size in pixels (larger than the window on high-density screens).
    glm::ivec2 FramebufferSize() const;
    void MakeCurrent();

private:
    static void OnMouseButton(GLFWwindow* handle, int button, int action, int mods);
    static void OnCursor(GLFWwindow* handle, double x, double y);
    static void OnKey(GLFWwindow* handle, int key, int scancode, int action, int mods);
    glm::vec2 ToPixels(double x, double y) const;

    GLFWwindow* handle_ = nullptr;     // owned: destroyed with the window
    PointerState* pointer_ = nullptr;  // only while PollEvents runs
    std::vector<std::string> keyPresses_;
};

}  // namespace platform
