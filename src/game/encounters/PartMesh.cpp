/*
 * Carries one piece's geometry from raw triangles to a physical scene object. Whole fills the
 * finished arrays directly, while a cut piece gathers its triangles through AddTriangle and then
 * needs FillArrays. TriangleCount and MakeSceneObject read only the finished arrays, so a piece
 * whose lists were not moved over looks empty to them. MakeSceneObject draws the full geometry but
 * gives the collider the reduced points from ColliderPoints.
 */
#include "game/encounters/PartMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/encounters/MeshDestroy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace game {
namespace {

// Every finite position once: the triangles share their corners many times over.
std::vector<glm::vec3> DistinctPoints(std::vector<glm::vec3> points) {
    // This has to come before the sort: a NaN compares false with everything, which breaks the
    // strict ordering std::sort relies on.
    std::erase_if(points, [](const glm::vec3& p) {
        return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z);
    });
    auto before = [](const glm::vec3& a, const glm::vec3& b) {
        if (a.x != b.x) {
            return a.x < b.x;
        }
        if (a.y != b.y) {
            return a.y < b.y;
        }
        return a.z < b.z;
    };
    std::sort(points.begin(), points.end(), before);
    // std::unique drops only equal neighbours, so it depends on the sort above. The comparison is
    // exact: points that differ by a rounding error both stay.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// Directions spread evenly over the sphere (a Fibonacci spiral).
std::array<glm::vec3, PartMesh::kColliderPoints> SpreadDirections() {
    std::array<glm::vec3, PartMesh::kColliderPoints> directions;
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    // Each step takes the middle of one of 64 equal height bands, the first at 1 - 1/64 =
    // 0.984375. Bands of equal height cover equal areas of a sphere, and turning by about 2.4
    // radians a step keeps neighbouring directions from lining up.
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const float y =
            1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(directions.size());
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float a = golden * static_cast<float>(i);
        directions[i] = {r * std::cos(a), y, r * std::sin(a)};
    }
    return directions;
}

}  // namespace

std::vector<glm::vec3> PartMesh::ColliderPoints(const std::vector<glm::vec3>& vertices) {
    std::vector<glm::vec3> points = DistinctPoints(vertices);
    if (points.size() <= kColliderPoints) {
        return points;
    }
    static const auto directions = SpreadDirections();
    std::vector<glm::vec3> extremes;
    extremes.reserve(kColliderPoints);
    for (const glm::vec3& direction : directions) {
        // Every direction scans all the points. The strict comparison keeps the first of several
        // equally far points, and as the points are sorted, the choice does not depend on the
        // order of the mesh's vertices.
        std::size_t best = 0;
        float farthest = glm::dot(points[0], direction);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const float along = glm::dot(points[i], direction);
            if (along > farthest) {
                farthest = along;
                best = i;
            }
        }
        extremes.push_back(points[best]);
    }
    // One corner is often the farthest along several directions, so repeats are removed again: a
    // finely divided cube comes down to its eight corners at most.
    return DistinctPoints(std::move(extremes));
}

PartMesh PartMesh::Whole(const platform::Mesh& mesh) {
    const std::size_t count = mesh.vertices().size();
    auto missing = [&](std::size_t have, const char* what) {
        throw std::out_of_range("mesh '" + mesh.name() +
                                "' cannot be shattered: " + std::to_string(have) + " " + what +
                                " for " + std::to_string(count) + " vertices");
    };
    // GenerateMesh reads positions, normals and texture coordinates with the same index and checks
    // none of them, so the first piece is verified here. Later pieces stay consistent because
    // AddTriangle adds three of each. Surplus normals or coordinates are accepted.
    if (mesh.normals().size() < count) {
        missing(mesh.normals().size(), "normals");
    }
    if (mesh.uv().size() < count) {
        missing(mesh.uv().size(), "texture coordinates");
    }
    if (auto problem = mesh.Problem()) {
        throw std::out_of_range("cannot shatter " + *problem);
    }
    PartMesh whole;
    whole.Vertices = mesh.vertices();
    whole.Normals = mesh.normals();
    whole.UV = mesh.uv();
    whole.Triangles.reserve(static_cast<std::size_t>(mesh.subMeshCount()));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        whole.Triangles.push_back(mesh.triangles(s));
    }
    whole.Bounds = mesh.bounds();
    return whole;
}

void PartMesh::AddTriangle(int submesh, glm::vec3 vert1, glm::vec3 vert2, glm::vec3 vert3,
                           glm::vec3 normal1, glm::vec3 normal2, glm::vec3 normal3, glm::vec2 uv1,
                           glm::vec2 uv2, glm::vec2 uv3) {
    const auto list = static_cast<std::size_t>(submesh);
    // A first triangle for sub-mesh 2 creates lists 0, 1 and 2, the first two empty, so list
    // numbers still match the source's sub-meshes and materials. Sub-meshes after the last one
    // used get no list.
    if (_triangles.size() <= list) {
        _triangles.resize(list + 1);
    }
    std::vector<int>& indices = _triangles[list];
    // Taken before the vertices are added, so the indices name the three about to be appended:
    // with 6 vertices gathered they are 6, 7 and 8.
    const int first = static_cast<int>(_verticies.size());
    indices.insert(indices.end(), {first, first + 1, first + 2});
    _verticies.insert(_verticies.end(), {vert1, vert2, vert3});
    _normals.insert(_normals.end(), {normal1, normal2, normal3});
    _uvs.insert(_uvs.end(), {uv1, uv2, uv3});
    // The box grows with each triangle, so the next cutting pass can place its plane without
    // scanning the vertices again.
    const glm::vec3 lo = glm::min(glm::min(Bounds.min(), vert1), glm::min(vert2, vert3));
    const glm::vec3 hi = glm::max(glm::max(Bounds.max(), vert1), glm::max(vert2, vert3));
    Bounds.SetMinMax(lo, hi);
}

void PartMesh::FillArrays() {
    Vertices = std::move(_verticies);
    Normals = std::move(_normals);
    UV = std::move(_uvs);
    Triangles = std::move(_triangles);
    // A moved-from vector is valid but its contents are unspecified; clearing is what guarantees
    // empty lists. Calling this again without new triangles would replace the finished arrays with
    // empty ones.
    _verticies.clear();
    _normals.clear();
    _uvs.clear();
    _triangles.clear();
}

void PartMesh::MakeSceneObject(const MeshDestroy& original) {
    const platform::SceneObject& source = original.object();
    const platform::MeshRenderer* sourceRenderer = original.SourceRenderer();
    const platform::Mesh* sourceMesh = sourceRenderer ? sourceRenderer->DrawnMesh() : nullptr;

    platform::SceneObject& piece = original.scene().CreateObject(source.name());
    // The vertices are still in the source's local space, so the piece takes over its position,
    // rotation and scale to appear where it was cut.
    piece.transform().SetPosition(source.transform().position());
    piece.transform().SetRotation(source.transform().rotation());
    piece.transform().SetLocalScale(source.transform().localScale());

    auto mesh = std::make_shared<platform::Mesh>(sourceMesh ? sourceMesh->name() : source.name());
    mesh->SetVertices(Vertices);
    mesh->SetNormals(Normals);
    mesh->SetUV(UV);
    for (std::size_t s = 0; s < Triangles.size(); ++s) {
        mesh->SetTriangles(static_cast<int>(s), Triangles[s]);
    }
    mesh->RecalculateBounds();
    Bounds = mesh->bounds();

    auto renderer = std::make_shared<platform::MeshRenderer>();
    if (sourceRenderer != nullptr) {
        renderer->color = sourceRenderer->color;
        renderer->materials = sourceRenderer->materials;
    }
    renderer->SetMesh(std::move(mesh));
    piece.AttachComponent(std::move(renderer));
    // The body first and the collider shaped before it joins the physics world: the hull,
    // the costly part of a piece, is then built once.
    piece.Add<platform::RigidBody>();
    auto collider = std::make_shared<platform::Collider>();
    collider->SetShape(platform::ColliderShape::ConvexMesh);
    collider->SetVertices(ColliderPoints(Vertices));
    piece.AttachComponent(std::move(collider));
    auto destroy = std::make_shared<MeshDestroy>(original);
    piece.AttachComponent(std::move(destroy));
    // DestroyMesh reaches the new object through this reference as soon as the call returns, to
    // push it and to time its removal.
    SceneObject = piece.ref();
}

// Counts the finished triangles only. GenerateMesh reserves by it: 10 triangles give room for 3 *
// 10 + 48 = 78 corners.
std::size_t PartMesh::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& list : Triangles) {
        count += list.size() / 3;
    }
    return count;
}

}  // namespace game
