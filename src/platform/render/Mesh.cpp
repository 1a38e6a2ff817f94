#include "platform/render/Mesh.h"

#include <stdexcept>

namespace platform {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUV(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        throw std::invalid_argument("mesh '" + name_ + "': sub-mesh count " +
                                    std::to_string(count) + " is negative");
    }
    subMeshes_.resize(static_cast<std::size_t>(count));
    Changed();
}

void Mesh::SetTriangles(int subMesh, std::vector<int> indices) {
    if (subMesh < 0) {
        throw std::invalid_argument("mesh '" + name_ + "': sub-mesh " + std::to_string(subMesh) +
                                    " does not exist");
    }
    if (subMesh >= subMeshCount()) {
        subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    }
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    Changed();
}

const std::vector<int>& Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        throw std::out_of_range("mesh '" + name_ + "': sub-mesh " + std::to_string(subMesh) +
                                " does not exist (it has " + std::to_string(subMeshCount()) + ")");
    }
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::size_t Mesh::triangleCount() const {
    std::size_t count = 0;
    for (const auto& list : subMeshes_) {
        count += list.size() / 3;
    }
    return count;
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds{};
    if (vertices_.empty()) {
        return;
    }
    glm::vec3 lo = vertices_.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
    if (!Problem()) {
        for (const auto& list : subMeshes_) {
            for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
                const auto a = static_cast<std::size_t>(list[i]);
                const auto b = static_cast<std::size_t>(list[i + 1]);
                const auto c = static_cast<std::size_t>(list[i + 2]);
                // The cross product's length is twice the area: larger faces weigh more.
                const glm::vec3 n =
                    glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
                normals[a] += n;
                normals[b] += n;
                normals[c] += n;
            }
        }
    }
    for (glm::vec3& n : normals) {
        const float length = glm::length(n);
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(std::move(normals));
}

std::optional<std::string> Mesh::Problem() const {
    const auto count = static_cast<long long>(vertices_.size());
    for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
        const auto& list = subMeshes_[s];
        if (list.size() % 3 != 0) {
            return "mesh '" + name_ + "': sub-mesh " + std::to_string(s) + " has " +
                   std::to_string(list.size()) + " indices, not whole triangles";
        }
        for (int index : list) {
            if (index < 0 || index >= count) {
                return "mesh '" + name_ + "': sub-mesh " + std::to_string(s) + " uses vertex " +
                       std::to_string(index) + " of " + std::to_string(count);
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform
