#pragma once
// Geometry on the GPU: vertex arrays whose per-vertex data is uploaded once and whose
// per-instance attributes (the RenderFrame's instance structs, unchanged) come from the
// renderer's one streaming instance buffer, refilled before each draw.

#include <cstddef>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/gl/GlObjects.h"

namespace platform::gl {

// A mesh (positions, normals, indices of every sub-mesh) drawn with MeshInstance attributes.
class GpuMesh {
public:
    // Normals are made from the triangles when the mesh has none for its vertices. The mesh
    // must have no Problem().
    GpuMesh(const Mesh& mesh, GLuint instanceBuffer);
    // Every sub-mesh, or only sub-mesh `subMesh` (nothing for one the mesh does not have).
    void Draw(std::size_t instances, int subMesh = -1) const;

private:
    struct Range {
        GLsizei first = 0;  // index of the first index
        GLsizei count = 0;
    };
    VertexArray vertexArray_;
    Buffer vertices_;
    Buffer indices_;
    GLsizei indexCount_ = 0;
    std::vector<Range> subMeshes_;
};

// A unit quad (corners at +-0.5) drawn with one of the other instance structs.
class GpuQuad {
public:
    enum class Layout { Quad, Particle, Shadow };
    GpuQuad(Layout layout, GLuint instanceBuffer);
    void Draw(std::size_t instances) const;

private:
    VertexArray vertexArray_;
    Buffer corners_;
};

}  // namespace platform::gl
