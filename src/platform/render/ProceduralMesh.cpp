#include "platform/render/ProceduralMesh.h"

#include <array>
#include <glm/gtc/constants.hpp>
#include <stdexcept>

namespace platform {
namespace {

constexpr float kPi = glm::pi<float>();

// Gathers vertices and triangles of one sub-mesh.
class Builder {
public:
    int Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        positions_.push_back(position);
        normals_.push_back(glm::normalize(normal));
        uvs_.push_back(uv);
        return static_cast<int>(positions_.size()) - 1;
    }
    void Triangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    Mesh Finish(std::string name) {
        Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(positions_));
        mesh.SetNormals(std::move(normals_));
        mesh.SetUV(std::move(uvs_));
        mesh.SetTriangles(0, std::move(indices_));
        mesh.RecalculateBounds();
        return mesh;
    }

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<int> indices_;
};

Mesh Box() {
    Builder b;
    // Each face: its normal and two in-plane axes (u, v) with u x v = normal.
    const std::array<std::array<glm::vec3, 3>, 6> faces = {{
        {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    }};
    for (const auto& [n, u, v] : faces) {
        const glm::vec3 c = n * 0.5f;
        const int i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const int i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const int i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const int i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish("Box");
}

// A ring of `segments` around y at height y with radius r; returns the first index. The seam
// vertex is repeated so that texture coordinates wrap.
int Ring(Builder& b, int segments, float y, float r, glm::vec3 normalScale, float normalY,
         float v) {
    const int first = b.Vertex({r, y, 0}, {normalScale.x, normalY, 0}, {0, v});
    for (int i = 1; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
        b.Vertex({dir.x * r, y, dir.z * r}, {dir.x * normalScale.x, normalY, dir.z * normalScale.z},
                 {static_cast<float>(i) / static_cast<float>(segments), v});
    }
    return first;
}

void ConnectRings(Builder& b, int lower, int upper, int segments) {
    for (int i = 0; i < segments; ++i) {
        b.Quad(lower + i, lower + i + 1, upper + i + 1, upper + i);
    }
}

void Cap(Builder& b, int segments, float y, float r, bool up) {
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const int centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    int first = -1;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const int index = b.Vertex({std::cos(a) * r, y, -std::sin(a) * r}, n,
                                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        if (first < 0) {
            first = index;
        }
    }
    for (int i = 0; i < segments; ++i) {
        if (up) {
            b.Triangle(centre, first + i, first + i + 1);
        } else {
            b.Triangle(centre, first + i + 1, first + i);
        }
    }
}

Mesh Cylinder() {
    constexpr int kSegments = 20;
    Builder b;
    const int lower = Ring(b, kSegments, -0.5f, 0.5f, {1, 0, 1}, 0.0f, 0.0f);
    const int upper = Ring(b, kSegments, 0.5f, 0.5f, {1, 0, 1}, 0.0f, 1.0f);
    ConnectRings(b, lower, upper, kSegments);
    Cap(b, kSegments, 0.5f, 0.5f, true);
    Cap(b, kSegments, -0.5f, 0.5f, false);
    return b.Finish("Cylinder");
}

// A pill from y = bottom to y = bottom + 1 in the unit cube: round ends when its size is
// (d, 2d, d). The ends are half-ellipsoids of height 0.25 and radius 0.5.
Mesh Pill(float bottom, std::string name) {
    constexpr int kSegments = 16;
    constexpr int kCapRings = 5;
    Builder b;
    std::vector<int> rings;
    auto ringAt = [&](float angle, float centreY, float v) {
        // angle from -pi/2 (bottom pole) to pi/2 (top pole) on the end's ellipse.
        const float r = 0.5f * std::cos(angle);
        const float y = centreY + 0.25f * std::sin(angle);
        // Normal of the ellipse x = 0.5 cos, y = 0.25 sin: (0.25 cos, 0.5 sin), normalised later.
        const float nx = 0.25f * std::cos(angle);
        const float ny = 0.5f * std::sin(angle);
        rings.push_back(Ring(b, kSegments, y, std::max(r, 1e-4f), {nx, 0, nx}, ny, v));
    };
    const float low = bottom + 0.25f;
    const float high = bottom + 0.75f;
    for (int i = 0; i <= kCapRings; ++i) {
        const float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / kCapRings;
        ringAt(a, low, 0.25f * static_cast<float>(i) / kCapRings);
    }
    for (int i = 0; i <= kCapRings; ++i) {
        const float a = kPi / 2 * static_cast<float>(i) / kCapRings;
        ringAt(a, high, 0.75f + 0.25f * static_cast<float>(i) / kCapRings);
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        ConnectRings(b, rings[i], rings[i + 1], kSegments);
    }
    return b.Finish(std::move(name));
}

Mesh Sphere() {
    constexpr int kSegments = 20;
    constexpr int kRings = 12;
    Builder b;
    std::vector<int> rings;
    for (int i = 0; i <= kRings; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / kRings;
        const float r = 0.5f * std::cos(a);
        rings.push_back(Ring(b, kSegments, 0.5f * std::sin(a), std::max(r, 1e-4f),
                             {std::cos(a), 0, std::cos(a)}, std::sin(a),
                             static_cast<float>(i) / kRings));
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        ConnectRings(b, rings[i], rings[i + 1], kSegments);
    }
    return b.Finish("Sphere");
}

Mesh Plane() {
    Builder b;
    const glm::vec3 up(0, 1, 0);
    const int i0 = b.Vertex({-0.5f, 0, -0.5f}, up, {0, 0});
    const int i1 = b.Vertex({-0.5f, 0, 0.5f}, up, {0, 1});
    const int i2 = b.Vertex({0.5f, 0, 0.5f}, up, {1, 1});
    const int i3 = b.Vertex({0.5f, 0, -0.5f}, up, {1, 0});
    b.Quad(i0, i1, i2, i3);
    return b.Finish("Plane");
}

// A disc in the xy plane with teeth on its rim: the outline alternates between the tooth tip
// and the gullet, with a flat face on each side and a rim band between them.
Mesh Saw() {
    constexpr int kTeeth = 16;
    constexpr float kHalfThickness = 0.05f;
    Builder b;
    std::vector<glm::vec2> outline;
    for (int i = 0; i < kTeeth; ++i) {
        const float step = 2.0f * kPi / kTeeth;
        const float a = step * static_cast<float>(i);
        // A tooth rises sharply at its leading edge and slopes back: a saw's profile.
        outline.emplace_back(0.38f * std::cos(a), 0.38f * std::sin(a));
        const float tip = a + step * 0.15f;
        outline.emplace_back(0.5f * std::cos(tip), 0.5f * std::sin(tip));
    }
    const auto count = static_cast<int>(outline.size());
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, 0, side);
        const int centre = b.Vertex({0, 0, side * kHalfThickness}, n, {0.5f, 0.5f});
        const int first = b.Vertex({outline[0], side * kHalfThickness}, n, outline[0] + 0.5f);
        for (int i = 1; i < count; ++i) {
            b.Vertex({outline[static_cast<std::size_t>(i)], side * kHalfThickness}, n,
                     outline[static_cast<std::size_t>(i)] + 0.5f);
        }
        for (int i = 0; i < count; ++i) {
            const int a = first + i;
            const int c = first + (i + 1) % count;
            if (side > 0) {
                b.Triangle(centre, a, c);
            } else {
                b.Triangle(centre, c, a);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const glm::vec2 p = outline[static_cast<std::size_t>(i)];
        const glm::vec2 q = outline[static_cast<std::size_t>((i + 1) % count)];
        const glm::vec2 edge = q - p;
        const glm::vec3 n = glm::normalize(glm::vec3(edge.y, -edge.x, 0.0f));
        const float u0 = static_cast<float>(i) / static_cast<float>(count);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(count);
        const int i0 = b.Vertex({p, -kHalfThickness}, n, {u0, 0});
        const int i1 = b.Vertex({q, -kHalfThickness}, n, {u1, 0});
        const int i2 = b.Vertex({q, kHalfThickness}, n, {u1, 1});
        const int i3 = b.Vertex({p, kHalfThickness}, n, {u0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish("Saw");
}

}  // namespace

Mesh MakeProceduralMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Cylinder:
            return Cylinder();
        case MeshKind::Capsule:
            return Pill(-0.5f, "Capsule");
        case MeshKind::Sphere:
            return Sphere();
        case MeshKind::Plane:
            return Plane();
        case MeshKind::Saw:
            return Saw();
        case MeshKind::Limb:
            return Pill(-1.0f, "Limb");
        case MeshKind::Custom:
            break;
    }
    throw std::invalid_argument("a custom mesh has no procedural shape");
}

const Mesh& ProceduralMesh(MeshKind kind) {
    static const std::array<Mesh, 7> meshes = {
        MakeProceduralMesh(MeshKind::Box),     MakeProceduralMesh(MeshKind::Cylinder),
        MakeProceduralMesh(MeshKind::Capsule), MakeProceduralMesh(MeshKind::Sphere),
        MakeProceduralMesh(MeshKind::Plane),   MakeProceduralMesh(MeshKind::Saw),
        MakeProceduralMesh(MeshKind::Limb),
    };
    const auto index = static_cast<std::size_t>(kind);
    if (index >= meshes.size()) {
        throw std::invalid_argument("a custom mesh has no procedural shape");
    }
    return meshes[index];
}

}  // namespace platform
