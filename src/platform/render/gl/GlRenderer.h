#pragma once
// GlRenderer: draws RenderFrames with OpenGL 3.3 core (the same GLSL serves WebGL2): a sky,
// lit and fogged instanced meshes, blob shadows, sprites and world text from the glyph atlas,
// pictures from the sprites folder and particles. Make it while a GL 3.3 context is current
// and destroy it before that context goes.

#include <memory>
#include <string>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/gl/ShaderSources.h"
#include "platform/base/Log.h"

namespace platform::gl {

struct GlRendererOptions {
    // Where sprite pictures are read from (NAME.png); empty: only the built-in sprites.
    std::string spriteDirectory;
    std::string fontPath = std::string(GlyphAtlas::kDefaultFont);
    ShaderDialect dialect = ShaderDialect::Desktop;
    // Where a missing picture or a broken run-time mesh is reported (once each); without a
    // log, on the standard error stream.
    Log* log = nullptr;
};

class GlRenderer {
public:
    // Throws GlError (shaders, context) or std::runtime_error (the font) naming the problem.
    explicit GlRenderer(GlRendererOptions options = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The atlas whose glyphs and sprites the frames must be built with.
    const GlyphAtlas& atlas() const;

    // Draws into the bound framebuffer over a viewport of width x height pixels.
    void Draw(const RenderFrame& frame, int width, int height);
    // Draw calls issued by the last Draw.
    int lastDrawCalls() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::gl
