#pragma once
// OffscreenContext: an OpenGL 3.3 core context without a window or a display, for pictures
// drawn into an offscreen target: EGL on Mesa's surfaceless platform (its software renderer
// when the machine has no GPU). Current on the calling thread while it lives.

#include <stdexcept>

namespace platform {

// No EGL, no surfaceless platform or no GL 3.3 core context; the message says what is needed.
class OffscreenContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

private:
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

}  // namespace platform
