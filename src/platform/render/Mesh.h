#pragma once
// Mesh: editable triangle geometry (vertices, normals, texture coordinates and one index list
// per sub-mesh). Run-time meshes, such as the pieces of a shattered object, are built with it;
// the procedural shapes are Meshes too. Every setter advances revision(), which tells the
// renderer to upload the geometry again.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Bounds.h"

namespace platform {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUV(std::vector<glm::vec2> uv);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows (with empty lists) or shrinks the number of sub-meshes.
    void SetSubMeshCount(int count);
    // The index list of one sub-mesh, three indices a triangle; adds sub-meshes up to it.
    void SetTriangles(int subMesh, std::vector<int> indices);
    const std::vector<int>& triangles(int subMesh) const;
    std::size_t triangleCount() const;

    // The box around every vertex (an empty box at the origin without vertices).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles, weighted by their areas.
    void RecalculateNormals();

    // Why the mesh cannot be drawn (indices out of range, a list that is not whole
    // triangles), or nothing when it can.
    std::optional<std::string> Problem() const;

    std::uint64_t revision() const { return revision_; }

private:
    void Changed() { ++revision_; }

    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    std::uint64_t revision_ = 0;
};

}  // namespace platform
