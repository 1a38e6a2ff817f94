/*
 * Draws a RenderFrame with OpenGL, keeping shaders, meshes, textures and one shared instance
 * buffer in GlRenderer::State. Draw first has UploadFrame copy the instance lists into that buffer
 * and note where each begins; the draw methods then find their lists by those offsets, so the
 * upload must come first and both must count batches in the same order. Sky and opaque meshes come
 * before the blended shadows, transparent meshes, quads and particles, with the interface last.
 * Custom meshes and sprite pictures are uploaded when first needed and kept by mesh address and by
 * name.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/Image.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/gl/GpuGeometry.h"
#include "platform/render/gl/ShaderProgram.h"

namespace platform::gl {
namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(MeshKind::Custom);

Texture UploadTexture(GLenum format, int width, int height, const void* pixels, bool mipmaps) {
    Texture texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.id());
    // Rows come without padding. At GL's default alignment of 4, a one-channel picture 5 pixels
    // wide would be read with 8 bytes to a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // The default minifying filter wants mipmaps, and a texture without them would be
        // incomplete, so a filter must be set here too.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return texture;
}

glm::vec3 Rgb(const Color& c) {
    return glm::vec3(c);
}

}  // namespace

// Reading the error also clears it. An invalid enum, for instance, gives a message ending in GL
// error 0x500.
void CheckGl(const std::string& what) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::ostringstream text;
        text << what << ": GL error 0x" << std::hex << error;
        throw GlError(text.str());
    }
}

// Everything behind a GlRenderer. Members are initialised in the order they are declared, so
// instances must stay above shapes, quad, particle and shadow, which are built with its id, and
// options above atlas and the shaders, which read it.
struct GlRenderer::State {
    explicit State(GlRendererOptions opts)
        : options(std::move(opts)),
          atlas(GlyphAtlas::Load(options.fontPath)),
          meshShader(kMeshShader, options.dialect),
          quadShader(kQuadShader, options.dialect),
          particleShader(kParticleShader, options.dialect),
          shadowShader(kShadowShader, options.dialect),
          skyShader(kSkyShader, options.dialect),
          instances(MakeBuffer()),
          quad(GpuQuad::Layout::Quad, instances.id()),
          particle(GpuQuad::Layout::Particle, instances.id()),
          shadow(GpuQuad::Layout::Shadow, instances.id()),
          skyArray(MakeVertexArray()) {
        // Filled detail by detail, so a kind at detail 1 sits kKinds places after the same kind at
        // detail 0; DrawMeshes computes its index from this order.
        shapes.reserve(kKinds * kShapeDetails);
        for (int detail = 0; detail < kShapeDetails; ++detail) {
            for (std::size_t i = 0; i < kKinds; ++i) {
                shapes.emplace_back(ProceduralMesh(static_cast<MeshKind>(i), detail),
                                    instances.id());
            }
        }
        atlasTexture =
            UploadTexture(GL_RED, atlas.width(), atlas.height(), atlas.pixels().data(), true);
        const std::array<std::uint8_t, 4> white = {255, 255, 255, 255};
        whiteTexture = UploadTexture(GL_RGBA, 1, 1, white.data(), false);
        CheckGl("setting up the renderer");
    }

    void Warn(const std::string& text) {
        // insert reports false for a text already in the set, so a problem that comes back every
        // frame is told once.
        if (!warned.insert(text).second) {
            return;
        }
        if (options.log != nullptr) {
            options.log->Warning(text);
        } else {
            std::cerr << "squadrush: warning: " << text << "\n";
        }
    }

    // Where a list starts in the instance buffer (bytes), kept 16-byte aligned.
    template <typename T, typename A>
    std::size_t Reserve(const std::vector<T, A>& data) {
        // The end is rounded up to a multiple of 16: 20 bytes of data take 32, and 32 also take
        // 32. An empty list takes nothing, so the next list gets the same offset.
        const std::size_t at = frameBytes;
        frameBytes += (data.size() * sizeof(T) + 15) & ~std::size_t{15};
        return at;
    }

    // Writes to whatever buffer is bound to GL_ARRAY_BUFFER, so UploadFrame binds instances and
    // sizes its store before the first call.
    template <typename T, typename A>
    void Fill(std::size_t at, const std::vector<T, A>& data) {
        if (!data.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at),
                            static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
        }
    }

    // Every instance of the frame in one upload to the instance buffer: a fresh store each
    // frame (orphaning: the last frame's draws may still read the old one, and the driver
    // keeps it for them instead of waiting), then each list copied into its part of it.
    void UploadFrame(const RenderFrame& frame) {
        frameBytes = 0;
        meshOffsets.clear();
        quadOffsets.clear();
        for (const auto* list : {&frame.opaque, &frame.transparent}) {
            for (const MeshBatch& batch : *list) {
                meshOffsets.push_back(Reserve(batch.instances));
            }
        }
        shadowOffset = Reserve(frame.shadows);
        for (const auto* list : {&frame.quads, &frame.ui}) {
            for (const QuadBatch& batch : *list) {
                quadOffsets.push_back(Reserve(batch.instances));
            }
        }
        particleOffset = Reserve(frame.particles);
        // Grown with room to spare and otherwise kept, so that the store's size rarely
        // changes from frame to frame.
        if (frameBytes > bufferBytes || frameBytes * 4 < bufferBytes) {
            // A frame of 10000 bytes makes a store of 12500, which then stays until a frame needs
            // more than that or less than 3125.
            bufferBytes = std::max<std::size_t>(frameBytes + frameBytes / 4, 4096);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instances.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes), nullptr,
                     GL_STREAM_DRAW);
        // The second pass must visit the lists exactly as the first did, because next only counts
        // through the noted offsets.
        std::size_t next = 0;
        for (const auto* list : {&frame.opaque, &frame.transparent}) {
            for (const MeshBatch& batch : *list) {
                Fill(meshOffsets[next++], batch.instances);
            }
        }
        Fill(shadowOffset, frame.shadows);
        next = 0;
        for (const auto* list : {&frame.quads, &frame.ui}) {
            for (const QuadBatch& batch : *list) {
                Fill(quadOffsets[next++], batch.instances);
            }
        }
        Fill(particleOffset, frame.particles);
    }

    const GpuMesh* CustomMesh(const std::shared_ptr<const Mesh>& mesh) {
        auto it = custom.find(mesh.get());
        // An address alone does not prove it is the same mesh: the old one may be gone and another
        // made in its place. The weak owner shows that without keeping the mesh alive, and the
        // revision shows a change to the same mesh.
        if (it != custom.end() && (it->second.owner.expired() || it->second.owner.lock() != mesh ||
                                   it->second.revision != mesh->revision())) {
            custom.erase(it);
            it = custom.end();
        }
        if (it == custom.end()) {
            std::optional<GpuMesh> gpu;
            // A mesh with a problem still gets an entry, with gpu empty, so it is not checked
            // again until its revision changes or the entry is dropped.
            if (auto problem = mesh->Problem()) {
                Warn("cannot draw " + *problem);
            } else {
                gpu.emplace(*mesh, instances.id());
            }
            it = custom.emplace(mesh.get(), CustomEntry{mesh, mesh->revision(), std::move(gpu), 0})
                     .first;
        }
        it->second.lastFrame = frameNumber;
        return it->second.gpu ? &*it->second.gpu : nullptr;
    }

    // The picture of a sprite from the sprites folder, or white when there is none.
    GLuint SpriteTexture(const std::string& name) {
        auto it = sprites.find(name);
        if (it == sprites.end()) {
            // Stays empty when there is no folder or the picture fails to load, and is stored all
            // the same, so a missing sprite is tried once and then drawn with the white texture.
            Texture texture;
            if (options.spriteDirectory.empty()) {
                Warn("sprite '" + name + "' is not built in and no sprites folder is set");
            } else {
                try {
                    const Image image = LoadImage(options.spriteDirectory + "/" + name + ".png");
                    texture =
                        UploadTexture(GL_RGBA, image.width, image.height, image.rgba.data(), true);
                } catch (const ImageError& error) {
                    Warn(std::string("sprite '") + name + "': " + error.what());
                }
            }
            it = sprites.emplace(name, std::move(texture)).first;
        }
        return it->second ? it->second.id() : whiteTexture.id();
    }

    // Callers put the shader in use before this, since in GL 3.3 uniforms go to the current
    // program.
    void SetFog(ShaderProgram& shader, const RenderFrame& frame) {
        shader.Set("uFogColor", Rgb(frame.lighting.horizonColor));
        shader.Set("uFog", glm::vec2(frame.lighting.fogStart, frame.lighting.fogEnd));
        shader.Set("uCameraPosition", frame.view.position);
    }

    void DrawSky(const RenderFrame& frame, const glm::mat4& viewProjection) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        skyShader.Use();
        skyShader.Set("uInverseViewProjection", glm::inverse(viewProjection));
        skyShader.Set("uHorizonColor", Rgb(frame.lighting.horizonColor));
        skyShader.Set("uSkyColor", Rgb(frame.lighting.skyColor));
        // A core context cannot draw without a vertex array bound, so one is bound although no
        // attributes are set on it here.
        glBindVertexArray(skyArray.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
    }

    // `firstOffset`: the index in meshOffsets of the first batch's instances.
    void DrawMeshes(const RenderFrame& frame, const std::vector<MeshBatch>& batches,
                    std::size_t firstOffset, const glm::mat4& viewProjection) {
        meshShader.Use();
        meshShader.Set("uViewProjection", viewProjection);
        const glm::vec3 sun = frame.lighting.sunDirection;
        const float length = glm::length(sun);
        // The light travels along sunDirection and the shader gets the way back to the sun: (0,
        // -2, 0) becomes (0, 1, 0). A zero direction cannot be normalised and counts as a sun
        // straight above.
        meshShader.Set("uToSun", length > 0.0f ? -sun / length : glm::vec3(0, 1, 0));
        meshShader.Set("uSunColor", Rgb(frame.lighting.sunColor));
        meshShader.Set("uSkyLight", Rgb(frame.lighting.skyLight));
        meshShader.Set("uGroundLight", Rgb(frame.lighting.groundLight));
        SetFog(meshShader, frame);
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const MeshBatch& batch = batches[b];
            if (batch.instances.empty()) {
                continue;
            }
            const GpuMesh* gpu = nullptr;
            if (batch.kind == MeshKind::Custom) {
                gpu = batch.mesh ? CustomMesh(batch.mesh) : nullptr;
            } else if (batch.detail >= 0 && batch.detail < kShapeDetails) {
                gpu = &shapes[static_cast<std::size_t>(batch.detail) * kKinds +
                              static_cast<std::size_t>(batch.kind)];
            }
            if (gpu == nullptr) {
                continue;
            }
            // Offsets of transparent batches follow the opaque ones: after 3 opaque batches,
            // transparent batch 1 uses entry 4. Skipped batches still count, as UploadFrame noted
            // an offset for each.
            gpu->Draw(batch.instances.size(), batch.subMesh, meshOffsets[firstOffset + b]);
            ++drawCalls;
        }
    }

    void DrawShadows(const RenderFrame& frame, const glm::mat4& viewProjection) {
        if (frame.shadows.empty()) {
            return;
        }
        shadowShader.Use();
        shadowShader.Set("uViewProjection", viewProjection);
        shadowShader.Set("uShadowColor", glm::vec3(0.10f, 0.12f, 0.22f));
        shadow.Draw(frame.shadows.size(), shadowOffset);
        ++drawCalls;
    }

    void DrawQuads(const RenderFrame& frame, const glm::mat4& viewProjection) {
        quadShader.Use();
        quadShader.Set("uViewProjection", viewProjection);
        quadShader.Set("uTexture", 0);
        SetFog(quadShader, frame);
        DrawQuadBatches(frame.quads, 0);
    }

    // The user interface: screen pixels straight to the viewport, over everything, unfogged.
    void DrawUi(const RenderFrame& frame) {
        if (frame.ui.empty()) {
            return;
        }
        glDisable(GL_DEPTH_TEST);
        quadShader.Use();
        // Pixels to clip space with y up: on a frame 800 wide, x 0 goes to -1, 400 to 0 and 800 to
        // 1.
        quadShader.Set("uViewProjection",
                       glm::mat4(glm::vec4(2.0f / frame.width, 0, 0, 0),
                                 glm::vec4(0, 2.0f / frame.height, 0, 0), glm::vec4(0, 0, 1, 0),
                                 glm::vec4(-1, -1, 0, 1)));
        quadShader.Set("uTexture", 0);
        // The fog starts too far off to reach anything. These uniforms stay in the shared shader,
        // which is why DrawQuads sets its own fog every frame.
        quadShader.Set("uFog", glm::vec2(1e30f, 2e30f));
        quadShader.Set("uFogColor", glm::vec3(0.0f));
        quadShader.Set("uCameraPosition", glm::vec3(0.0f));
        DrawQuadBatches(frame.ui, frame.quads.size());
    }

    // `firstOffset`: the index in quadOffsets of the first batch's instances.
    void DrawQuadBatches(const std::vector<QuadBatch>& batches, std::size_t firstOffset) {
        glActiveTexture(GL_TEXTURE0);
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const QuadBatch& batch = batches[b];
            if (batch.instances.empty()) {
                continue;
            }
            // SpriteTexture may bind a new texture while uploading it; as an argument it runs
            // before this bind, so the right texture ends up bound.
            glBindTexture(GL_TEXTURE_2D,
                          batch.atlas ? atlasTexture.id() : SpriteTexture(batch.sprite));
            quadShader.Set("uCoverage", batch.atlas ? 1 : 0);
            quad.Draw(batch.instances.size(), quadOffsets[firstOffset + b]);
            ++drawCalls;
        }
    }

    void DrawParticles(const RenderFrame& frame, const glm::mat4& viewProjection) {
        if (frame.particles.empty()) {
            return;
        }
        particleShader.Use();
        particleShader.Set("uViewProjection", viewProjection);
        particleShader.Set("uRight", frame.view.right);
        particleShader.Set("uUp", frame.view.up);
        SetFog(particleShader, frame);
        particle.Draw(frame.particles.size(), particleOffset);
        ++drawCalls;
    }

    // A custom mesh not drawn this frame loses its GPU copy, and one that comes back later is
    // uploaded anew.
    void ForgetUnusedMeshes() {
        std::erase_if(custom,
                      [&](const auto& entry) { return entry.second.lastFrame != frameNumber; });
    }

    struct CustomEntry {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t revision = 0;
        std::optional<GpuMesh> gpu;  // none: the mesh cannot be drawn
        std::uint64_t lastFrame = 0;
    };

    GlRendererOptions options;
    GlyphAtlas atlas;
    ShaderProgram meshShader;
    ShaderProgram quadShader;
    ShaderProgram particleShader;
    ShaderProgram shadowShader;
    ShaderProgram skyShader;
    Buffer instances;
    std::vector<GpuMesh> shapes;
    GpuQuad quad;
    GpuQuad particle;
    GpuQuad shadow;
    VertexArray skyArray;
    Texture atlasTexture;
    Texture whiteTexture;
    std::unordered_map<std::string, Texture> sprites;
    std::unordered_map<const Mesh*, CustomEntry> custom;
    std::unordered_set<std::string> warned;
    std::uint64_t frameNumber = 0;
    int drawCalls = 0;
    // This frame's lists in the instance buffer.
    std::size_t frameBytes = 0;
    std::size_t bufferBytes = 0;
    std::vector<std::size_t> meshOffsets;  // opaque batches, then transparent ones
    std::vector<std::size_t> quadOffsets;  // world quad batches, then the interface's
    std::size_t shadowOffset = 0;
    std::size_t particleOffset = 0;
};

GlRenderer::GlRenderer(GlRendererOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

// Defaulted here, below the definition of State, because unique_ptr needs the complete type to
// delete it.
GlRenderer::~GlRenderer() = default;

const GlyphAtlas& GlRenderer::atlas() const {
    return state_->atlas;
}

int GlRenderer::lastDrawCalls() const {
    return state_->drawCalls;
}

void GlRenderer::Draw(const RenderFrame& frame, int width, int height) {
    State& s = *state_;
    ++s.frameNumber;
    s.drawCalls = 0;
    const glm::mat4 viewProjection = frame.view.projection * frame.view.view;
    s.UploadFrame(frame);

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(frame.lighting.horizonColor.r, frame.lighting.horizonColor.g,
                 frame.lighting.horizonColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    s.DrawSky(frame, viewProjection);

    // DrawSky has switched off the depth test and depth writing; the opaque meshes need both.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    s.DrawMeshes(frame, frame.opaque, 0, viewProjection);

    // Everything after the opaque meshes blends and leaves the depth buffer as it is.
    glEnable(GL_BLEND);
    // Alpha adds up apart from colour so that an opaque target stays opaque: drawing alpha 0.5
    // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    s.DrawShadows(frame, viewProjection);
    s.DrawMeshes(frame, frame.transparent, frame.opaque.size(), viewProjection);
    s.DrawQuads(frame, viewProjection);
    s.DrawParticles(frame, viewProjection);
    // Comes last because it covers everything and, when there is an interface, leaves the depth
    // test off.
    s.DrawUi(frame);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Must follow the draws, which stamp the entries they use: run right after frameNumber went
    // up, it would drop them all.
    s.ForgetUnusedMeshes();
#ifndef __EMSCRIPTEN__
    // Not in a browser: there glGetError waits for the GPU process to work through every
    // command sent so far, so each frame's script would wait for the frame's whole drawing.
    CheckGl("drawing a frame");
#endif
}

}  // namespace platform::gl
