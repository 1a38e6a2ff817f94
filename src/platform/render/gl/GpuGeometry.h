#pragma once
// Geometry on the GPU: vertex arrays whose per-vertex data is uploaded once and whose
// per-instance attributes (the RenderFrame's instance structs, unchanged) come from the
// renderer's one streaming instance buffer, refilled before each draw.

#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/gl/GlObjects.h"

namespace platform::gl {

// A mesh (positions, normals, indices of every sub-mesh) drawn with MeshInstance attributes.
class GpuMesh {
public:
    // Normals are made from the triangles when the mesh has none for its vertices. The mesh
    // must have no Problem().
    GpuMesh(const Mesh& mesh, GLuint instanceBuffer);
    void Draw(std::size_t instances) const;

private:
    VertexArray vertexArray_;
    Buffer vertices_;
    Buffer indices_;
    GLsizei indexCount_ = 0;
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
