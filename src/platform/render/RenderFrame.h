#pragma once
// RenderFrame: everything one frame draws, as flat lists that a GPU renderer turns into
// instanced draw calls: one call per batch, however many objects the batch holds.
//
// Drawing order: sky, opaque mesh batches, blob shadows, transparent mesh batches, quad batches
// (sprites and world text, each batch far to near), particles; last the user interface, in
// screen pixels over everything.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Environment.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshKind.h"
#include "platform/scene/Fields.h"

namespace platform {

struct MeshInstance {
    glm::mat4 model{1.0f};
    Color color{1.0f};
};

// Every renderer of one shape (a procedural kind, or one run-time mesh or one of its sub-meshes)
// with one blending.
struct MeshBatch {
    MeshKind kind = MeshKind::Box;
    std::shared_ptr<const Mesh> mesh;  // kind Custom only
    bool transparent = false;
    int subMesh = -1;  // kind Custom: the one sub-mesh drawn, or -1 for all of them
    std::vector<MeshInstance> instances;
};

// A unit quad (corners at +-0.5 in its local xy plane) showing part of a texture.
struct QuadInstance {
    glm::mat4 model{1.0f};
    glm::vec4 uv{0.0f};  // (u0, v0, u1, v1), v down the image: v0 at the quad's top edge
    Color color{1.0f};
};

struct QuadBatch {
    // True: the glyph atlas (texts and built-in sprites, coverage only); false: the picture
    // `sprite` from the sprites folder.
    bool atlas = true;
    std::string sprite;
    std::vector<QuadInstance> instances;
};

struct ParticleInstance {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    Color color{1.0f};
};

struct ShadowInstance {
    glm::vec3 position{0.0f};  // on the ground
    float radius = 0.0f;
    float opacity = 0.0f;
};

struct FrameView {
    bool fromCamera = false;  // false: the scene has no active camera (a default view is used)
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};  // camera axes in world space, for billboards
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

struct RenderFrame {
    int width = 0;
    int height = 0;
    double time = 0.0;
    FrameView view;
    Lighting lighting;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    std::vector<ShadowInstance> shadows;
    std::vector<QuadBatch> quads;
    std::vector<ParticleInstance> particles;
    // Quads in screen pixels (x right, y up from the lower-left corner), drawn in order.
    std::vector<QuadBatch> ui;

    // The draw calls a renderer issues for this frame: the sky, one per non-empty batch, one
    // for all shadows and one for all particles.
    int DrawCalls() const;
    std::size_t MeshInstanceCount() const;
    std::size_t QuadInstanceCount() const;
};

}  // namespace platform
