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
#include <type_traits>
#include <vector>

#include "platform/render/DefaultInitAllocator.h"
#include "platform/render/Environment.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshKind.h"
#include "platform/scene/Fields.h"

namespace platform {

// One drawn shape: its model matrix as the matrix's top three rows (the fourth is always
// 0 0 0 1), so that an instance with its colour is 64 bytes, one cache line, both here and in
// the GPU's instance buffer. A default-made instance is unset (lists of them grow without
// writing what is filled in next).
struct MeshInstance {
    glm::mat3x4 rows;  // rows[r] is row r of the model matrix
    Color color;

    glm::mat4 Model() const { return glm::mat4(glm::transpose(rows)); }
    glm::vec3 Position() const { return {rows[0].w, rows[1].w, rows[2].w}; }
};

static_assert(std::is_trivially_default_constructible_v<MeshInstance>);
using InstanceList = std::vector<MeshInstance, DefaultInitAllocator<MeshInstance>>;

// Every renderer of one shape (a procedural kind at one level of detail, or one run-time mesh
// or one of its sub-meshes) with one blending.
struct MeshBatch {
    MeshKind kind = MeshKind::Box;
    std::shared_ptr<const Mesh> mesh;  // kind Custom only
    bool transparent = false;
    int subMesh = -1;  // kind Custom: the one sub-mesh drawn, or -1 for all of them
    int detail = 0;    // procedural kinds: the level of detail (ProceduralMesh) drawn
    InstanceList instances;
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
    // Opaque: first every procedural kind at level of detail 0, then each at level 1, and so
    // on (OpaqueShapes), then the run-time meshes. Transparent: every procedural kind at full
    // detail (so that far-to-near order holds within a kind), then the run-time meshes.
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

    // The opaque batch of a procedural kind at a level of detail.
    MeshBatch& OpaqueShapes(MeshKind kind, int detail = 0) {
        return opaque[ShapeIndex(kind, detail)];
    }
    const MeshBatch& OpaqueShapes(MeshKind kind, int detail = 0) const {
        return opaque[ShapeIndex(kind, detail)];
    }

private:
    static std::size_t ShapeIndex(MeshKind kind, int detail) {
        return static_cast<std::size_t>(detail) * static_cast<std::size_t>(MeshKind::Custom) +
               static_cast<std::size_t>(kind);
    }
};

}  // namespace platform
