#include "platform/render/gl/GpuGeometry.h"

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform::gl {
namespace {

static_assert(sizeof(MeshInstance) == 80 && offsetof(MeshInstance, color) == 64);
static_assert(sizeof(QuadInstance) == 96 && offsetof(QuadInstance, uv) == 64 &&
              offsetof(QuadInstance, color) == 80);
static_assert(sizeof(ParticleInstance) == 32 && offsetof(ParticleInstance, color) == 16);
static_assert(sizeof(ShadowInstance) == 20 && offsetof(ShadowInstance, opacity) == 16);

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void InstanceAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, Offset(offset));
    glVertexAttribDivisor(location, 1);
}

// Four columns of a matrix at `first`, then `first + 4`...
void MatrixAttribute(GLuint first, GLsizei stride) {
    for (GLuint column = 0; column < 4; ++column) {
        InstanceAttribute(first + column, 4, stride, column * sizeof(glm::vec4));
    }
}

}  // namespace

GpuMesh::GpuMesh(const Mesh& mesh, GLuint instanceBuffer)
    : vertexArray_(MakeVertexArray()), vertices_(MakeBuffer()), indices_(MakeBuffer()) {
    const auto& positions = mesh.vertices();
    std::vector<glm::vec3> normals = mesh.normals();
    if (normals.size() != positions.size()) {
        Mesh withNormals = mesh;
        withNormals.RecalculateNormals();
        normals = withNormals.normals();
    }
    std::vector<glm::vec3> interleaved;
    interleaved.reserve(positions.size() * 2);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        interleaved.push_back(positions[i]);
        interleaved.push_back(normals[i]);
    }
    std::vector<GLuint> indices;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto first = static_cast<GLsizei>(indices.size());
        for (int index : mesh.triangles(s)) {
            indices.push_back(static_cast<GLuint>(index));
        }
        subMeshes_.push_back({first, static_cast<GLsizei>(indices.size()) - first});
    }
    indexCount_ = static_cast<GLsizei>(indices.size());

    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(glm::vec3)),
                 interleaved.data(), GL_STATIC_DRAW);
    const GLsizei stride = 2 * sizeof(glm::vec3);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(sizeof(glm::vec3)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    MatrixAttribute(2, sizeof(MeshInstance));
    InstanceAttribute(6, 4, sizeof(MeshInstance), offsetof(MeshInstance, color));
    glBindVertexArray(0);
}

void GpuMesh::Draw(std::size_t instances, int subMesh) const {
    Range range{0, indexCount_};
    if (subMesh >= 0) {
        if (static_cast<std::size_t>(subMesh) >= subMeshes_.size()) {
            return;
        }
        range = subMeshes_[static_cast<std::size_t>(subMesh)];
    }
    if (range.count == 0 || instances == 0) {
        return;
    }
    glBindVertexArray(vertexArray_.id());
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            Offset(static_cast<std::size_t>(range.first) * sizeof(GLuint)),
                            static_cast<GLsizei>(instances));
}

GpuQuad::GpuQuad(Layout layout, GLuint instanceBuffer)
    : vertexArray_(MakeVertexArray()), corners_(MakeBuffer()) {
    const glm::vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    glBindVertexArray(vertexArray_.id());
    glBindBuffer(GL_ARRAY_BUFFER, corners_.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), Offset(0));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    switch (layout) {
        case Layout::Quad:
            MatrixAttribute(1, sizeof(QuadInstance));
            InstanceAttribute(5, 4, sizeof(QuadInstance), offsetof(QuadInstance, uv));
            InstanceAttribute(6, 4, sizeof(QuadInstance), offsetof(QuadInstance, color));
            break;
        case Layout::Particle:
            InstanceAttribute(1, 4, sizeof(ParticleInstance), 0);
            InstanceAttribute(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color));
            break;
        case Layout::Shadow:
            InstanceAttribute(1, 4, sizeof(ShadowInstance), 0);
            InstanceAttribute(2, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, opacity));
            break;
    }
    glBindVertexArray(0);
}

void GpuQuad::Draw(std::size_t instances) const {
    if (instances == 0) {
        return;
    }
    glBindVertexArray(vertexArray_.id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances));
}

}  // namespace platform::gl
