/*
 * Creates an OpenGL 3.3 core context through EGL's surfaceless platform and makes it current with
 * no surface bound. The constructor finds and initialises the display, looks for a config, creates
 * the context and binds it; where it cannot go on, Fail throws with a hint at what to install. The
 * browser build throws at once.
 */
#include "platform/device/egl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace platform {
namespace {

constexpr const char* kNeeds =
    "; pictures without a display need EGL with Mesa's surfaceless platform (packages libegl1, "
    "libegl-mesa0, libgl1-mesa-dri), or a display (scripts/with-display)";

[[noreturn]] void Fail(const std::string& what) {
    throw OffscreenContextError("no offscreen OpenGL context: " + what + kNeeds);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A page draws into its canvas; its EGL has no display without one.
OffscreenContext::OffscreenContext() {
    Fail("not in a browser");
}

OffscreenContext::~OffscreenContext() = default;
#else
OffscreenContext::OffscreenContext() {
    // This is an extension function, so its address is fetched at run time instead of being
    // linked.
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        Fail("EGL has no platform displays");
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        Fail("the surfaceless EGL platform is missing");
    }
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    // The API is bound first because eglCreateContext makes a context for the bound API, which is
    // OpenGL ES by default.
    if (eglBindAPI(EGL_OPENGL_API) == EGL_TRUE) {
        // The config count stays 0 when nothing matches; the context is then requested without a
        // config.
        context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                   EGL_NO_CONTEXT, contextAttributes);
    }
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        Fail("EGL gives no OpenGL 3.3 core context");
    }
    context_ = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        // A constructor that throws runs no destructor, so the context and the display are
        // released here.
        eglDestroyContext(display, context);
        eglTerminate(display);
        Fail("the context cannot be made current without a surface");
    }
}

OffscreenContext::~OffscreenContext() {
    // The context is unbound first, since EGL puts off destroying one that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised (one per process, reused by the next context): terminating
    // it unloads the driver, whose leftovers a leak checker can then no longer name.
}
#endif

}  // namespace platform
