#pragma once
// MeshDestroy: shatters the mesh its object draws (its first MeshRenderer, procedural shape or
// run-time mesh) into loose physical pieces. DestroyMesh cuts the mesh with random planes,
// CutCascades times, each pass halving every piece, so it makes 2^CutCascades pieces; every cut
// is closed by a fan of cap triangles in the sub-mesh it cut. Each piece becomes a root object
// with the piece's mesh, a convex collider, a rigid body pushed by ExplodeForce and a
// MeshDestroy of its own with the same settings, so it can be shattered again. The shattered
// object is then removed.
//
// A mesh lacking a normal or a texture coordinate for a vertex fails the shattering before any
// piece is made (std::out_of_range); the object stays whole.

#include <string_view>
#include <vector>

#include "game/encounters/PartMesh.h"
#include "game/encounters/Plane.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace game {

class MeshDestroy : public platform::ComponentBase<MeshDestroy> {
public:
    static constexpr std::string_view kTypeName = "MeshDestroy";

    // Authored.
    int CutCascades = 1;
    // The push of each piece: the centre of its mesh's bounds (local units) times this, as a
    // force at the shattered object's position; 0 leaves the pieces unpushed.
    float ExplodeForce = 0.0f;
    // Seconds the pieces stay before they are removed; 0 or less: they stay.
    float PieceLifetime = 0.0f;

    template <typename V>
    void VisitFields(V& v) {
        v("CutCascades", CutCascades);
        v("ExplodeForce", ExplodeForce);
        v("PieceLifetime", PieceLifetime);
    }

    MeshDestroy() = default;
    // A copy takes the authored fields; the working state starts over.
    MeshDestroy(const MeshDestroy& other);

    // Shatters this object's mesh and removes the object. Once only: later calls (before the
    // removal at the end of the frame) do nothing. Throws platform::MissingReferenceError when
    // the object draws no mesh.
    void DestroyMesh();

    // The renderer whose mesh is shattered: the object's first MeshRenderer.
    platform::MeshRenderer* SourceRenderer() const;

    // The cutting passes over `whole`, drawing planes from the scene's random engine: the
    // finished pieces, 2^CutCascades of them, without scene objects.
    std::vector<PartMesh> Cut(PartMesh whole);
    // The part of `original` on one side of `plane` (its positive side when `left`), its cut
    // capped.
    PartMesh GenerateMesh(const PartMesh& original, const Plane& plane, bool left);

private:
    // Registers one cut segment of `subMesh`: the first one anchors the cap, every later one
    // adds the cap triangle from the anchor to it, facing along `normal`.
    void AddEdge(int subMesh, PartMesh& partMesh, glm::vec3 normal, glm::vec3 vertex1,
                 glm::vec3 vertex2, glm::vec2 uv1, glm::vec2 uv2);
    Plane RandomPlaneIn(const platform::Bounds& bounds);

    // Working state of the cut.
    bool edgeSet = false;
    glm::vec3 edgeVertex{0.0f};
    glm::vec2 edgeUV{0.0f};
    Plane edgePlane;
    bool shattered = false;
};

}  // namespace game
