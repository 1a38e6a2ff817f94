#pragma once
// The renderer's GLSL. Bodies are written in the common part of GLSL 3.30 and GLSL ES 3.00, so
// one source serves desktop GL and WebGL2: only the first lines, which ShaderText puts in
// front, differ.

#include <string>
#include <string_view>

namespace platform::gl {

enum class ShaderDialect {
    Desktop,  // "#version 330 core"
    Web,      // "#version 300 es" with default precisions
};

std::string ShaderText(ShaderDialect dialect, std::string_view body);

struct ShaderPair {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

// Lit, fogged, instanced meshes.
extern const ShaderPair kMeshShader;
// Instanced textured quads: sprites and glyphs.
extern const ShaderPair kQuadShader;
// Camera-facing round particles.
extern const ShaderPair kParticleShader;
// Soft dark discs on the ground.
extern const ShaderPair kShadowShader;
// The sky behind everything, from the horizon colour to the zenith.
extern const ShaderPair kSkyShader;

}  // namespace platform::gl
