#include "app/Screenshot.h"

#include "platform/device/glfw/Window.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Image.h"
#include "platform/device/ScreenInfo.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/OffscreenTarget.h"

namespace app {

void TakeScreenshot(platform::Engine& engine, const ScreenshotRequest& request) {
    platform::WindowOptions options;
    options.visible = false;
    options.vsync = false;
    platform::Window context(options);
    platform::gl::GlRenderer renderer({request.spriteDirectory,
                                       std::string(platform::GlyphAtlas::kDefaultFont),
                                       platform::gl::ShaderDialect::Desktop, &engine.log()});
    platform::gl::OffscreenTarget target(request.width, request.height);
    platform::FrameBuilder builder(&renderer.atlas());
    const platform::RenderFrame& frame =
        builder.Build(engine.scene(), request.width, request.height);
    target.Bind();
    renderer.Draw(frame, request.width, request.height);
    platform::WriteImage(request.file, target.Read());
}

}  // namespace app
