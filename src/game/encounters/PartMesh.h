#pragma once
// PartMesh: one piece of a shattering mesh while it is being cut. Triangles are gathered into
// the lists (every triangle adds three fresh vertices: pieces are unindexed), FillArrays turns
// them into the finished arrays, and MakeSceneObject gives the piece a scene object of its own.
// All positions are in the shattered mesh's own (local) space.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class MeshDestroy;

class PartMesh {
public:
    // Gathered while building.
    std::vector<glm::vec3> _verticies;
    std::vector<glm::vec3> _normals;
    std::vector<std::vector<int>> _triangles;  // one index list per sub-mesh
    std::vector<glm::vec2> _uvs;

    // Finished by FillArrays (or taken from a whole mesh).
    std::vector<glm::vec3> Vertices;
    std::vector<glm::vec3> Normals;
    std::vector<std::vector<int>> Triangles;
    std::vector<glm::vec2> UV;

    platform::Ref<platform::SceneObject> SceneObject;
    // Grows from an empty box at the origin, so it always holds the origin while cutting;
    // MakeSceneObject sets it to the finished mesh's own bounds.
    platform::Bounds Bounds;

    // The whole of `mesh` as the first piece. Throws std::out_of_range when a vertex lacks a
    // normal or a texture coordinate, or an index points past the vertices.
    static PartMesh Whole(const platform::Mesh& mesh);

    void AddTriangle(int submesh, glm::vec3 vert1, glm::vec3 vert2, glm::vec3 vert3,
                     glm::vec3 normal1, glm::vec3 normal2, glm::vec3 normal3, glm::vec2 uv1,
                     glm::vec2 uv2, glm::vec2 uv3);
    // Moves the gathered lists into the arrays (the lists are left empty).
    void FillArrays();
    // A new root object named like the source's, at its world pose with its local scale, with
    // the piece's mesh drawn in the source renderer's colours, a convex collider, a rigid body
    // and a MeshDestroy with the source's settings.
    void MakeSceneObject(const MeshDestroy& original);

    // The points a piece's convex collider is the hull of: every distinct corner, or for a
    // piece with more than kColliderPoints of them, the corners farthest out along that many
    // directions spread over the sphere (a hull a little inside the exact one). Building an
    // exact hull costs about a microsecond a point, and a tumbling piece needs no more.
    static constexpr std::size_t kColliderPoints = 64;
    static std::vector<glm::vec3> ColliderPoints(const std::vector<glm::vec3>& vertices);

    std::size_t TriangleCount() const;
};

}  // namespace game
