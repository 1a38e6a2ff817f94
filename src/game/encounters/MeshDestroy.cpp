/*
 * Breaks a drawn mesh into pieces by repeated plane cuts. DestroyMesh bakes the drawn mesh, has
 * Cut divide it, and only when the geometry of all pieces is ready turns them into scene objects,
 * pushes them and removes the source. Cut calls GenerateMesh twice with the same part and plane,
 * once for each side. The cap of a cut is built through edgeSet, edgeVertex and edgeUV, which
 * GenerateMesh restarts for each sub-mesh and AddEdge fills, so two cuts must not run interleaved
 * on one component.
 */
#include "game/encounters/MeshDestroy.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"

namespace game {
namespace {

template <typename T>
T Lerp(T from, T to, float fraction) {
    // The clamp keeps a cut point's normal and texture coordinate between those of the edge's two
    // ends when rounding puts the fraction slightly outside 0 to 1.
    return from + (to - from) * std::clamp(fraction, 0.0f, 1.0f);
}

// Uniform over the sphere's surface: a point drawn uniformly in the unit ball, pushed out.
glm::vec3 RandomUnitVector(platform::Random& random) {
    for (;;) {
        const glm::vec3 v(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                          random.Range(-1.0f, 1.0f));
        const float lengthSquared = glm::dot(v, v);
        // Points outside the ball are redrawn, because scaling the cube's corners inward would
        // crowd directions toward its diagonals; a little over half the draws are kept. Points
        // almost at the centre are redrawn too, as dividing by a tiny length would be inaccurate.
        if (lengthSquared > 1e-6f && lengthSquared <= 1.0f) {
            return v / std::sqrt(lengthSquared);
        }
    }
}

}  // namespace

// PartMesh::MakeSceneObject copies a component whose shattered flag is already set; leaving the
// flag out here is what lets a piece be shattered in its turn.
MeshDestroy::MeshDestroy(const MeshDestroy& other)
    : ComponentBase(other),
      CutCascades(other.CutCascades),
      ExplodeForce(other.ExplodeForce),
      PieceLifetime(other.PieceLifetime) {}

platform::MeshRenderer* MeshDestroy::SourceRenderer() const {
    return object().FindComponent<platform::MeshRenderer>();
}

void MeshDestroy::DestroyMesh() {
    if (shattered) {
        return;
    }
    const platform::MeshRenderer* renderer = SourceRenderer();
    if (renderer == nullptr || renderer->DrawnMesh() == nullptr) {
        throw platform::MissingReferenceError("missing reference: '" + object().Path() +
                                              "' has no MeshRenderer with a mesh to shatter");
    }
    // The drawn geometry in the object's own space (the renderer's size and offset applied),
    // its bounds recalculated.
    const platform::Mesh mesh = renderer->BakedMesh();
    std::vector<PartMesh> pieces = Cut(PartMesh::Whole(mesh));
    // Set only after the cut has succeeded, so a mesh refused by PartMesh::Whole leaves the
    // component able to try again.
    shattered = true;

    const glm::vec3 at = transform().position();
    for (PartMesh& piece : pieces) {
        piece.MakeSceneObject(*this);
        platform::SceneObject& made = *piece.SceneObject;
        // MakeSceneObject has just recalculated these bounds from the finished mesh; the box
        // gathered while cutting also holds the origin, which would shift the centre and so the
        // push. A centre of (0, 2, 0) with ExplodeForce 50 gives a force of (0, 100, 0).
        made.FindComponent<platform::RigidBody>()->AddForceAtPosition(
            piece.Bounds.center * ExplodeForce, at);
        if (PieceLifetime > 0.0f) {
            scene().RemoveAfter(made, PieceLifetime);
        }
    }
    // Removal comes last because MakeSceneObject reads this object's transform and renderer for
    // each piece.
    scene().Remove(object());
}

std::vector<PartMesh> MeshDestroy::Cut(PartMesh whole) {
    std::vector<PartMesh> parts;
    parts.push_back(std::move(whole));
    // With CutCascades 3 the list grows 1, 2, 4, 8; at 0 or less the whole mesh comes back as the
    // single piece. A half that received no triangles stays in the list, so the count holds even
    // when a plane misses its part.
    for (int pass = 0; pass < CutCascades; ++pass) {
        std::vector<PartMesh> halves;
        halves.reserve(parts.size() * 2);
        for (const PartMesh& part : parts) {
            platform::Bounds grown = part.Bounds;
            grown.Expand(0.5f);
            const Plane plane = RandomPlaneIn(grown);
            halves.push_back(GenerateMesh(part, plane, true));
            halves.push_back(GenerateMesh(part, plane, false));
        }
        parts = std::move(halves);
    }
    return parts;
}

Plane MeshDestroy::RandomPlaneIn(const platform::Bounds& bounds) {
    platform::Random& random = scene().random();
    const glm::vec3 normal = RandomUnitVector(random);
    const glm::vec3 lo = bounds.min();
    const glm::vec3 hi = bounds.max();
    const float x = random.Range(lo.x, hi.x);
    const float y = random.Range(lo.y, hi.y);
    const float z = random.Range(lo.z, hi.z);
    return Plane::FromNormalAndPoint(normal, {x, y, z});
}

// Sorts each triangle by how many corners lie on the kept side: none drops it, three copies it,
// and one or two cut it along the two edges that leave the lone corner. Triangles stay in the
// sub-mesh they came from.
PartMesh MeshDestroy::GenerateMesh(const PartMesh& original, const Plane& plane, bool left) {
    PartMesh part;
    // Room for every triangle of the original and a part of the cut ones: growing the lists
    // while cutting costs more than the cut.
    const std::size_t corners = 3 * original.TriangleCount() + 48;
    part._verticies.reserve(corners);
    part._normals.reserve(corners);
    part._uvs.reserve(corners);
    part._triangles.reserve(original.Triangles.size());
    const auto& V = original.Vertices;
    const auto& N = original.Normals;
    const auto& UV = original.UV;
    // The cap faces away from the kept side.
    const glm::vec3 capNormal = left ? -plane.normal : plane.normal;

    for (std::size_t list = 0; list < original.Triangles.size(); ++list) {
        const int s = static_cast<int>(list);
        const std::vector<int>& triangles = original.Triangles[list];
        // Each sub-mesh gets a cap fan with its own anchor; an anchor carried over would tie this
        // list's segments to a point of the previous one.
        edgeSet = false;
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const std::size_t corner[3] = {static_cast<std::size_t>(triangles[i]),
                                           static_cast<std::size_t>(triangles[i + 1]),
                                           static_cast<std::size_t>(triangles[i + 2])};
            // GetSide is false for a corner exactly on the plane, so the left half leaves it and
            // the other half keeps it. Comparing with left thus gives each corner to just one of
            // the two halves.
            const bool kept[3] = {plane.GetSide(V[corner[0]]) == left,
                                  plane.GetSide(V[corner[1]]) == left,
                                  plane.GetSide(V[corner[2]]) == left};
            const int keptCount = int(kept[0]) + int(kept[1]) + int(kept[2]);
            if (keptCount == 0) {
                continue;
            }
            if (keptCount == 3) {
                part.AddTriangle(s, V[corner[0]], V[corner[1]], V[corner[2]], N[corner[0]],
                                 N[corner[1]], N[corner[2]], UV[corner[0]], UV[corner[1]],
                                 UV[corner[2]]);
                continue;
            }
            // The lone corner S is the one whose side the other two do not share; A and B
            // follow it in the triangle's order.
            const int lone = kept[1] == kept[2] ? 0 : (kept[0] == kept[2] ? 1 : 2);
            // For kept = {false, true, false}, corners 0 and 2 agree, so lone is 1 and S, A, B are
            // corners 1, 2, 0. Stepping round cyclically preserves the winding, and with it the
            // way the triangle faces.
            const std::size_t iS = corner[lone];
            const std::size_t iA = corner[(lone + 1) % 3];
            const std::size_t iB = corner[(lone + 2) % 3];
            const glm::vec3 S = V[iS];
            const glm::vec3 A = V[iA];
            const glm::vec3 B = V[iB];

            const glm::vec3 toA = glm::normalize(A - S);
            // S and A are on different sides, so the plane crosses the edge between them. With S 1
            // above the plane, A 3 below it and the edge perpendicular to it, t1 is 1 and f1 is 1
            // / 4 = 0.25.
            const float t1 = plane.RayDistance(S, toA);
            const glm::vec3 P1 = S + toA * t1;
            const float f1 = t1 / glm::length(A - S);
            const glm::vec3 toB = glm::normalize(B - S);
            const float t2 = plane.RayDistance(S, toB);
            const glm::vec3 P2 = S + toB * t2;
            const float f2 = t2 / glm::length(B - S);

            const glm::vec2 uvP1 = Lerp(UV[iS], UV[iA], f1);
            const glm::vec2 uvP2 = Lerp(UV[iS], UV[iB], f2);
            AddEdge(s, part, capNormal, P1, P2, uvP1, uvP2);

            const glm::vec3 nP1 = Lerp(N[iS], N[iA], f1);
            const glm::vec3 nP2 = Lerp(N[iS], N[iB], f2);
            // One kept corner leaves the tip S, P1, P2. Two leave the four-cornered rest P1, A, B,
            // P2, split along the diagonal from P1 to B. Both cases follow the order of S, A, B,
            // so the new triangles face as the old one did.
            if (keptCount == 1) {
                part.AddTriangle(s, S, P1, P2, N[iS], nP1, nP2, UV[iS], uvP1, uvP2);
            } else {
                part.AddTriangle(s, P1, A, B, nP1, N[iA], N[iB], uvP1, UV[iA], UV[iB]);
                part.AddTriangle(s, P1, B, P2, nP1, N[iB], nP2, uvP1, UV[iB], uvP2);
            }
        }
    }
    // The next pass of Cut and MakeSceneObject read the finished arrays, so the gathered lists
    // have to be moved over before the part is returned.
    part.FillArrays();
    return part;
}

void MeshDestroy::AddEdge(int subMesh, PartMesh& partMesh, glm::vec3 normal, glm::vec3 vertex1,
                          glm::vec3 vertex2, glm::vec2 uv1, glm::vec2 uv2) {
    // The first segment adds no triangle, since one drawn from its own end would be flat. A closed
    // outline of four segments therefore adds three triangles, and the one whose segment returns
    // to the anchor has no area.
    if (!edgeSet) {
        edgeSet = true;
        edgeVertex = vertex1;
        edgeUV = uv1;
        return;
    }
    edgePlane = Plane::ThroughPoints(edgeVertex, vertex1, vertex2);
    // The plane's normal follows the order anchor, vertex1, vertex2. A step from the anchor along
    // the wanted normal shows whether that order already faces the right way; if not, the two ends
    // are swapped so that winding and normals agree.
    const bool side = edgePlane.GetSide(edgeVertex + normal);
    partMesh.AddTriangle(subMesh, edgeVertex, side ? vertex1 : vertex2, side ? vertex2 : vertex1,
                         normal, normal, normal, edgeUV, uv1, uv2);
}

}  // namespace game
