#include "platform/render/MeshRenderer.h"

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ProceduralMesh.h"

namespace platform {

// Building a frame reads the colour, the shape and its placement and the materials' begin and
// end: all of them in the second line, with 64-bit pointers and with wasm's 32-bit ones (the
// colour starts a line of its own: wasm's smaller components would otherwise put the fields
// across the first two lines, two lines a part for a walk that waits for each).
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(Component) == kCacheLine);
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(MeshRenderer, color) == kCacheLine &&
              offsetof(MeshRenderer, materials) + 2 * sizeof(void*) <= 2 * kCacheLine);
#pragma GCC diagnostic pop

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> runtimeMesh) {
    runtimeMesh_ = std::move(runtimeMesh);
    mesh = MeshKind::Custom;
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (mesh == MeshKind::Custom) {
        return runtimeMesh_.get();
    }
    return &ProceduralMesh(mesh);
}

Mesh MeshRenderer::BakedMesh() const {
    const Mesh* source = DrawnMesh();
    if (source == nullptr) {
        return Mesh(HasOwner() ? object().name() : std::string());
    }
    Mesh baked = *source;
    std::vector<glm::vec3> vertices = source->vertices();
    for (glm::vec3& v : vertices) {
        v = v * size + offset;
    }
    // Normals of a scaled shape scale by the inverse (then are normalised again).
    std::vector<glm::vec3> normals = source->normals();
    const glm::vec3 inverse(size.x != 0.0f ? 1.0f / size.x : 0.0f,
                            size.y != 0.0f ? 1.0f / size.y : 0.0f,
                            size.z != 0.0f ? 1.0f / size.z : 0.0f);
    for (glm::vec3& n : normals) {
        const glm::vec3 scaled = n * inverse;
        const float length = glm::length(scaled);
        n = length > 0.0f ? scaled / length : n;
    }
    baked.SetVertices(std::move(vertices));
    baked.SetNormals(std::move(normals));
    baked.RecalculateBounds();
    return baked;
}

glm::mat4 MeshRenderer::LocalMatrix() const {
    return glm::scale(glm::translate(glm::mat4(1.0f), offset), size);
}

void MeshRenderer::OnEnable() {
    scene().System<RenderRegistry>().meshes.Add(*this);
}

void MeshRenderer::OnDisable() {
    scene().System<RenderRegistry>().meshes.Remove(*this);
}

}  // namespace platform
