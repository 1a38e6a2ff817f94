/*
 * Opens a GLFW window with its GL context and turns GLFW's callbacks into pointer state and key
 * names. The window stores its own address in the GLFW handle, which is how the static callbacks
 * find it. PollEvents lends the pointer state to the mouse callbacks while events are dispatched,
 * then copies the framebuffer size into the screen. Key names gather in the window until
 * TakeKeyPresses hands them over. The GLFW start and the last error text are shared by the whole
 * process.
 */
#include "platform/device/glfw/Window.h"

#include <utility>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// GLFW's error callback carries no user data, so the text is kept here for a later WindowError to
// quote.
std::string& LastGlfwError() {
    static std::string text;
    return text;
}

void OnGlfwError(int /*code*/, const char* description) {
    LastGlfwError() = description != nullptr ? description : "unknown error";
}

// GLFW is set up with the first window and stays up until the process ends: shutting it down
// unloads the GL driver, which gains nothing between two windows and leaves the driver's own
// allocations unattributable to leak checkers.
bool StartGlfw() {
    static bool started = false;
    if (!started) {
        // A failed start leaves the flag false, so the next window tries again.
        started = glfwInit() == GLFW_TRUE;
    }
    return started;
}

#ifndef __EMSCRIPTEN__
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}
#endif

}  // namespace

bool DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
#endif
}

Window::Window(const WindowOptions& options) {
    if (!DisplayAvailable()) {
        throw WindowError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // GLFW allows this before glfwInit, so a failed start already has its reason recorded.
    glfwSetErrorCallback(OnGlfwError);
    if (!StartGlfw()) {
        throw WindowError("cannot start GLFW: " + LastGlfwError());
    }
    // Hints persist from one window to the next, so they go back to the defaults before this
    // window's own are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    handle_ = glfwCreateWindow(std::max(1, options.width), std::max(1, options.height),
                               options.title.c_str(), nullptr, nullptr);
    if (handle_ == nullptr) {
        throw WindowError("cannot open a window with an OpenGL 3.3 core context: " +
                          LastGlfwError());
    }
    // The callbacks get only the GLFW handle and recover the Window from this address, so the
    // object must stay where it is.
    glfwSetWindowUserPointer(handle_, this);
#ifndef __EMSCRIPTEN__
    // In the browser the page feeds the pointer (touch and mouse alike) instead.
    glfwSetMouseButtonCallback(handle_, OnMouseButton);
    glfwSetCursorPosCallback(handle_, OnCursor);
#endif
    glfwSetKeyCallback(handle_, OnKey);
    glfwMakeContextCurrent(handle_);
    // The swap interval applies to the current context, so this comes after making it current.
    glfwSwapInterval(options.vsync ? 1 : 0);
}

Window::~Window() {
    glfwDestroyWindow(handle_);
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(handle_) == GLFW_TRUE;
}

void Window::PollEvents(PointerState& pointer, ScreenInfo& screen) {
    // The flags are cleared before the events arrive; clearing them afterwards would wipe out a
    // press that was just reported.
    pointer.BeginFrame();
    pointer_ = &pointer;
    glfwPollEvents();
    // The pointer is only borrowed: a mouse callback that runs outside this call finds null and
    // does nothing.
    pointer_ = nullptr;
    const glm::ivec2 size = FramebufferSize();
    screen.SetSize(size.x, size.y);
}

void Window::SwapBuffers() {
    glfwSwapBuffers(handle_);
}

glm::ivec2 Window::FramebufferSize() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(handle_, &width, &height);
    return {width, height};
}

void Window::MakeCurrent() {
    glfwMakeContextCurrent(handle_);
}

glm::vec2 Window::ToPixels(double x, double y) const {
    // GLFW reports window coordinates from the top-left; the game wants framebuffer pixels
    // from the bottom-left.
    int windowWidth = 1;
    int windowHeight = 1;
    glfwGetWindowSize(handle_, &windowWidth, &windowHeight);
    const glm::ivec2 pixels = FramebufferSize();
    // A 540x960 window with a 1080x1920 framebuffer has scale 2, so the point (100, 60) becomes
    // (200, 1800). A window side of 0 uses scale 1 to avoid dividing by zero.
    const double sx = windowWidth > 0 ? static_cast<double>(pixels.x) / windowWidth : 1.0;
    const double sy = windowHeight > 0 ? static_cast<double>(pixels.y) / windowHeight : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(pixels.y - y * sy)};
}

void Window::OnMouseButton(GLFWwindow* handle, int button, int action, int /*mods*/) {
    auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
    if (window == nullptr || window->pointer_ == nullptr || button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    double x = 0;
    double y = 0;
    // The button event brings no position, so the cursor is asked for it.
    glfwGetCursorPos(handle, &x, &y);
    const glm::vec2 at = window->ToPixels(x, y);
    if (action == GLFW_PRESS) {
        window->pointer_->Press(at);
    } else if (action == GLFW_RELEASE) {
        window->pointer_->Release(at);
    }
}

void Window::OnCursor(GLFWwindow* handle, double x, double y) {
    auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
    if (window != nullptr && window->pointer_ != nullptr) {
        window->pointer_->Move(window->ToPixels(x, y));
    }
}

void Window::OnKey(GLFWwindow* handle, int key, int /*scancode*/, int action, int /*mods*/) {
    // Releases and auto-repeats stop here, so a held key counts once.
    if (action != GLFW_PRESS) {
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        // This only sets the close flag; the window stays open until its owner sees ShouldClose
        // and acts on it.
        glfwSetWindowShouldClose(handle, GLFW_TRUE);
        return;
    }
    auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
    if (window == nullptr) {
        return;
    }
    if (key == GLFW_KEY_SPACE) {
        window->keyPresses_.emplace_back("space");
    } else if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) {
        window->keyPresses_.emplace_back("enter");
    } else if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        // GLFW numbers the letter keys in order, so the offset from A picks the letter: C is 2
        // past A and gives "c".
        window->keyPresses_.emplace_back(1, static_cast<char>('a' + (key - GLFW_KEY_A)));
    } else if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        window->keyPresses_.emplace_back(1, static_cast<char>('0' + (key - GLFW_KEY_0)));
    }
}

std::vector<std::string> Window::TakeKeyPresses() {
    // The list is left empty, so each press is handed out once.
    return std::exchange(keyPresses_, {});
}

}  // namespace platform
