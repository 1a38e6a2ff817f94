/*
 * Renders one frame of the scene without showing a window and writes it to an image file. A GL
 * context is created first, then the renderer and an offscreen target that live in it; the built
 * frame is drawn into the target and its pixels are read back.
 */
#include "app/Screenshot.h"

#include <optional>

#include "platform/device/egl/OffscreenContext.h"
#include "platform/device/glfw/Window.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Image.h"
#include "platform/device/ScreenInfo.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/OffscreenTarget.h"

namespace app {

void TakeScreenshot(platform::Engine& engine, const ScreenshotRequest& request) {
    // A hidden window's context on a display; without one, a context of no window at all.
    std::optional<platform::Window> window;
    // Both holders are declared ahead of the renderer and the target, so they are destroyed last
    // and the context outlives the GL objects made in it.
    std::optional<platform::OffscreenContext> offscreen;
    if (platform::DisplayAvailable()) {
        platform::WindowOptions options;
        options.visible = false;
        options.vsync = false;
        window.emplace(options);
    } else {
        offscreen.emplace();
    }
    platform::gl::GlRenderer renderer({request.spriteDirectory,
                                       std::string(platform::GlyphAtlas::kDefaultFont),
                                       platform::gl::ShaderDialect::Desktop, &engine.log()});
    platform::gl::OffscreenTarget target(request.width, request.height);
    platform::FrameBuilder builder(&renderer.atlas());
    const platform::RenderFrame& frame =
        builder.Build(engine.scene(), request.width, request.height);
    // The target has to be bound before the draw for the picture to land in it.
    target.Bind();
    renderer.Draw(frame, request.width, request.height);
    platform::WriteImage(request.file, target.Read());
}

}  // namespace app
