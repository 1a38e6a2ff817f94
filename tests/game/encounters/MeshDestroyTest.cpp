// Mesh shattering: the cut of one triangle in each of its cases, caps, sub-meshes, the piece
// counts of the passes, the pieces as scene objects, and the failure of a mesh it cannot cut.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "game/encounters/MeshDestroy.h"
#include "game/encounters/ShatterAfter.h"
#include "game/encounters/ShatterWhenOff.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"

using game::MeshDestroy;
using game::PartMesh;
using game::Plane;

namespace {

// Tolerance for values that come from a single midpoint or a normalised vector. Checks that sum
// over many triangles or run through the physics use wider limits of their own.
constexpr float kEps = 1e-5f;

// Signed volume enclosed by the triangles (positive for a closed mesh wound outwards).
float Volume(const std::vector<glm::vec3>& v, const std::vector<std::vector<int>>& lists) {
    float volume = 0.0f;
    for (const auto& list : lists) {
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const glm::vec3 a = v[static_cast<std::size_t>(list[i])];
            const glm::vec3 b = v[static_cast<std::size_t>(list[i + 1])];
            const glm::vec3 c = v[static_cast<std::size_t>(list[i + 2])];
            // A triangle and the origin span a tetrahedron of signed volume a · (b × c) / 6. Over
            // a closed mesh the parts outside it cancel, wherever the origin lies; an open mesh
            // gives a sum that depends on the origin.
            volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
        }
    }
    return volume;
}

// Adds up the sub-meshes together, so a cap counts whichever list its triangles went into.
float Volume(const PartMesh& part) {
    return Volume(part.Vertices, part.Triangles);
}

// The distinct points of a list.
std::set<std::tuple<float, float, float>> Corners(const std::vector<glm::vec3>& points) {
    // Tuples, because glm::vec3 has no ordering for a set. The comparison is exact: two points
    // that differ by rounding count as two corners.
    std::set<std::tuple<float, float, float>> corners;
    for (const glm::vec3& p : points) {
        corners.emplace(p.x, p.y, p.z);
    }
    return corners;
}

// One triangle as a whole piece; every corner's normal and texture coordinate says which
// corner it is.
PartMesh Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    PartMesh part;
    part.Vertices = {a, b, c};
    // Unit axes, so a blend shows its sources: halfway between the first two corners the normal is
    // (0.5, 0.5, 0). The cut tests expect that plain average, not a vector brought back to length
    // 1.
    part.Normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    part.UV = {{0, 0}, {1, 0}, {0, 1}};
    part.Triangles = {{0, 1, 2}};
    return part;
}

// Switches a collider off when its object hears of a contact, as an obstacle does.
struct SwitchOff : platform::ComponentBase<SwitchOff> {
    static constexpr std::string_view kTypeName = "SwitchOff";
    // Has to be set before the first contact arrives, as the handler uses it unchecked.
    platform::Collider* target = nullptr;
    void OnTriggerContact(platform::Collider&) override { target->SetEnabled(false); }
};

// Gives each test its own engine and scene. Crate builds the object to break, Pieces finds what
// came of it, and the log capture lets a test end by checking that nothing was logged on the way.
class MeshDestroyTest : public ::testing::Test {
protected:
    MeshDestroyTest() {
        engine.log().SetConsole(false);
        log.Attach(engine.log());
    }

    // A 1 x 1 x 1 box drawn by a renderer, with a MeshDestroy.
    MeshDestroy& Crate(int cascades = 1, glm::vec3 position = glm::vec3(0.0f)) {
        auto& object = scene.CreateObject("Crate");
        object.transform().SetPosition(position);
        object.Add<platform::MeshRenderer>().color = {0.8f, 0.5f, 0.2f, 1.0f};
        auto& destroy = object.Add<MeshDestroy>();
        // The number of passes. Each pass doubles the pieces, so n passes give 2^n of them, empty
        // ones included.
        destroy.CutCascades = cascades;
        return destroy;
    }
    // The pieces in the scene: live roots carrying a MeshDestroy, other than `original`.
    std::vector<platform::SceneObject*> Pieces(const MeshDestroy* original = nullptr) {
        std::vector<platform::SceneObject*> pieces;
        for (MeshDestroy* destroy : scene.FindComponents<MeshDestroy>()) {
            // The pointer is compared and not followed, so a test can still pass the address of a
            // crate that has been removed in the meantime.
            if (destroy != original) {
                pieces.push_back(&destroy->object());
            }
        }
        return pieces;
    }

    // Declared first: the scene reference is taken from the engine and the log is attached to it,
    // so the engine must be built before both and outlive them.
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::LogCapture log;
};

TEST_F(MeshDestroyTest, ACutTriangleKeepsItsLoneCornerOrItsOtherTwoWhicheverCornerIsLone) {
    // The lone corner L stands at x 1, the others at x 0; the plane x = 0.5 halves both of
    // L's edges. Whatever the corner's place in the triangle, S is L and A, B follow it.
    const Plane plane = Plane::FromNormalAndPoint({1, 0, 0}, {0.5f, 0, 0});
    const glm::vec3 L(1, 0, 0), X(0, 1, 0), Y(0, 0, 1);
    for (int lone = 0; lone < 3; ++lone) {
        glm::vec3 corners[3];
        // The other two follow in cyclic order, which keeps the winding the same in the three
        // rounds. With lone = 1 the corners are Y, L, X, and A and B are still X and Y.
        corners[lone] = L;
        corners[(lone + 1) % 3] = X;
        corners[(lone + 2) % 3] = Y;
        const PartMesh whole = Triangle(corners[0], corners[1], corners[2]);
        const glm::vec3 A = corners[(lone + 1) % 3];
        const glm::vec3 B = corners[(lone + 2) % 3];
        // The plane crosses both edges at their middle, x going from 1 to 0 and the cut lying at
        // 0.5, so plain averages are the expected points. For lone = 0, P1 is (0.5, 0.5, 0) and P2
        // is (0.5, 0, 0.5).
        const glm::vec3 P1 = (L + A) * 0.5f;
        const glm::vec3 P2 = (L + B) * 0.5f;
        const glm::vec3 nS = whole.Normals[static_cast<std::size_t>(lone)];
        const glm::vec3 nA = whole.Normals[static_cast<std::size_t>((lone + 1) % 3)];
        const glm::vec3 nB = whole.Normals[static_cast<std::size_t>((lone + 2) % 3)];
        const glm::vec2 uS = whole.UV[static_cast<std::size_t>(lone)];
        const glm::vec2 uA = whole.UV[static_cast<std::size_t>((lone + 1) % 3)];
        const glm::vec2 uB = whole.UV[static_cast<std::size_t>((lone + 2) % 3)];
        for (bool left : {true, false}) {
            SCOPED_TRACE(testing::Message() << "lone corner " << lone << ", left " << left);
            MeshDestroy cutter;
            // `left` asks for the side the plane's normal points to. L has the signed distance 1 -
            // 0.5 = 0.5 and belongs there; A and B have -0.5.
            const PartMesh part = cutter.GenerateMesh(whole, plane, left);
            // One cut segment only anchors the cap: no cap triangle yet.
            std::vector<glm::vec3> positions, normals;
            std::vector<glm::vec2> uvs;
            if (left) {  // L is on the positive side: (S, P1, P2)
                positions = {L, P1, P2};
                normals = {nS, (nS + nA) * 0.5f, (nS + nB) * 0.5f};
                uvs = {uS, (uS + uA) * 0.5f, (uS + uB) * 0.5f};
            } else {  // A and B kept: (P1, A, B) and (P1, B, P2)
                // The kept part is a quadrilateral, split along the diagonal from P1 to B. Both
                // triangles keep the winding of the whole one.
                positions = {P1, A, B, P1, B, P2};
                normals = {(nS + nA) * 0.5f, nA, nB, (nS + nA) * 0.5f, nB, (nS + nB) * 0.5f};
                uvs = {(uS + uA) * 0.5f, uA, uB, (uS + uA) * 0.5f, uB, (uS + uB) * 0.5f};
            }
            // Three vertices or six. Asserted rather than expected, because the loop below indexes
            // the piece by the expected count.
            ASSERT_EQ(part.Vertices.size(), positions.size());
            ASSERT_EQ(part.Triangles.size(), 1u);
            for (std::size_t i = 0; i < positions.size(); ++i) {
                // Indices simply count up, since corners are not shared: P1 and B stand twice in
                // the six-vertex case.
                EXPECT_EQ(part.Triangles[0][i], static_cast<int>(i));
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_NEAR(part.Vertices[i][axis], positions[i][axis], kEps) << i;
                    EXPECT_NEAR(part.Normals[i][axis], normals[i][axis], kEps) << i;
                }
                EXPECT_NEAR(part.UV[i].x, uvs[i].x, kEps) << i;
                EXPECT_NEAR(part.UV[i].y, uvs[i].y, kEps) << i;
            }
        }
    }
}

TEST_F(MeshDestroyTest, ACubeCutThroughItsMiddleGivesTwoClosedHalvesWithFannedCaps) {
    const PartMesh cube = PartMesh::Whole(platform::ProceduralMesh(platform::MeshKind::Box));
    const float whole = Volume(cube);
    // The sign depends on which way the box is wound. Only the size is fixed here, and the sign is
    // used again below to judge the caps.
    ASSERT_NEAR(std::abs(whole), 1.0f, kEps);
    // The plane is 0.3x + y + 0.2z = 0.1 before normalising. At the upright edges (x and z at
    // ±0.5) it lies between y -0.15 and 0.35, so it crosses those four edges, misses top and
    // bottom and goes through no corner of the cube.
    const Plane plane =
        Plane::FromNormalAndPoint(glm::normalize(glm::vec3(0.3f, 1, 0.2f)), {0, 0.1f, 0});
    for (bool left : {true, false}) {
        SCOPED_TRACE(left);
        MeshDestroy cutter;
        const PartMesh half = cutter.GenerateMesh(cube, plane, left);
        // The cap faces away from the material it closes: the positive half lies on the normal's
        // side, so its cap looks back against the normal.
        const glm::vec3 capNormal = left ? -plane.normal : plane.normal;
        // Unindexed: three fresh vertices a triangle, with a normal and uv each.
        EXPECT_EQ(half.Vertices.size(), 3 * half.TriangleCount());
        EXPECT_EQ(half.Normals.size(), half.Vertices.size());
        EXPECT_EQ(half.UV.size(), half.Vertices.size());
        int caps = 0;
        // Walks the vertices three at a time in place of the index lists, which works because a
        // cut piece shares no vertices between triangles.
        for (std::size_t t = 0; t < half.Vertices.size(); t += 3) {
            // A cap triangle has its three corners on the plane, at signed distance dot(normal, v)
            // + distance of about 0. A cut side face has at most two there and is passed over.
            const bool onCut =
                std::abs(glm::dot(plane.normal, half.Vertices[t]) + plane.distance) < 1e-4f &&
                std::abs(glm::dot(plane.normal, half.Vertices[t + 1]) + plane.distance) < 1e-4f &&
                std::abs(glm::dot(plane.normal, half.Vertices[t + 2]) + plane.distance) < 1e-4f;
            if (!onCut) {
                continue;
            }
            ++caps;
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(glm::distance(half.Normals[t + k], capNormal), 0.0f, kEps);
            }
            // Wound to face the way its normal says (or a sliver with no area).
            const glm::vec3 winding = glm::cross(half.Vertices[t + 1] - half.Vertices[t],
                                                 half.Vertices[t + 2] - half.Vertices[t]);
            // Multiplied by the sign of the whole cube's volume, so the check holds for either
            // winding convention. The small negative limit lets slivers through whose cross
            // product is nothing but rounding.
            EXPECT_GE(glm::dot(winding, capNormal) * (whole > 0 ? 1.0f : -1.0f), -1e-6f);
        }
        // The section is a quadrilateral, as the plane crosses four edges, and it takes at least
        // two triangles to fill.
        EXPECT_GE(caps, 2);
        // Closed: the halves hold the cube's volume between them, each on its side.
        const float share = Volume(half) / whole;
        // At the cube's axis the plane stands at y 0.1, so the upper half holds about 0.4 of the
        // volume and the lower about 0.6.
        EXPECT_GT(share, 0.2f);
        EXPECT_LT(share, 0.8f);
        for (const glm::vec3& v : half.Vertices) {
            EXPECT_TRUE(left ? glm::dot(plane.normal, v) + plane.distance > -1e-4f
                             : glm::dot(plane.normal, v) + plane.distance < 1e-4f);
        }
    }
    MeshDestroy cutter;
    // The two caps cover the same section and face opposite ways, so their shares cancel and the
    // cube's own signed volume is left.
    EXPECT_NEAR(Volume(cutter.GenerateMesh(cube, plane, true)) +
                    Volume(cutter.GenerateMesh(cube, plane, false)),
                whole, 1e-4f);
}

TEST_F(MeshDestroyTest, APlaneThatMissesGivesOneWholeCopyAndOneEmptyPiece) {
    const PartMesh cube = PartMesh::Whole(platform::ProceduralMesh(platform::MeshKind::Box));
    // Level at y 3 while the cube ends at y 0.5: the whole cube is on the negative side.
    const Plane above = Plane::FromNormalAndPoint({0, 1, 0}, {0, 3, 0});
    MeshDestroy cutter;
    const PartMesh empty = cutter.GenerateMesh(cube, above, true);
    const PartMesh copy = cutter.GenerateMesh(cube, above, false);
    EXPECT_EQ(empty.TriangleCount(), 0u);
    // There is not even an empty list for the sub-mesh. An empty list remains only where a later
    // sub-mesh still has triangles, as the next test shows.
    EXPECT_TRUE(empty.Triangles.empty());
    EXPECT_EQ(empty.Bounds, platform::Bounds{});
    EXPECT_EQ(copy.TriangleCount(), cube.TriangleCount());
    // The copy goes through the same path as a cut piece, so shared vertices are written out once
    // for each triangle that uses them.
    EXPECT_EQ(copy.Vertices.size(), 3 * cube.TriangleCount());
    EXPECT_EQ(copy.Bounds.min(), glm::vec3(-0.5f));
    EXPECT_EQ(copy.Bounds.max(), glm::vec3(0.5f));

    // Both become scene objects; the empty one falls like the other without troubling physics.
    MeshDestroy& source = Crate();
    // Taken by value, as MakeSceneObject changes the piece: it sets SceneObject and replaces the
    // bounds.
    for (PartMesh piece : {empty, copy}) {
        piece.MakeSceneObject(source);
        ASSERT_TRUE(piece.SceneObject);
        EXPECT_EQ(Corners(piece.SceneObject->FindComponent<platform::Collider>()->vertices()),
                  Corners(piece.Vertices));
    }
    // Half a second at 60 steps a second, time enough to fall. The finite check below catches a
    // position spoilt by a collider that has no points.
    engine.StepFrames(30);
    EXPECT_EQ(Pieces(&source).size(), 2u);
    for (platform::SceneObject* piece : Pieces(&source)) {
        EXPECT_LT(piece->transform().position().y, 0.0f);
        EXPECT_TRUE(std::isfinite(piece->transform().position().y));
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, ASubMeshWhollyCutAwayLeavesItsListEmptyAndTheNextOneInPlace) {
    PartMesh whole;
    // The first sub-mesh lies wholly at y -2 and the second at y 2, so the plane y = 0 drops one
    // and keeps the other without cutting a triangle.
    whole.Vertices = {{0, -2, 0}, {1, -2, 0}, {0, -2, 1}, {0, 2, 0}, {1, 2, 0}, {0, 2, 1}};
    whole.Normals.assign(6, {0, 1, 0});
    whole.UV.assign(6, {0, 0});
    whole.Triangles = {{0, 1, 2}, {3, 4, 5}};
    MeshDestroy cutter;
    const PartMesh upper =
        cutter.GenerateMesh(whole, Plane::FromNormalAndPoint({0, 1, 0}, {}), true);
    ASSERT_EQ(upper.Triangles.size(), 2u);
    EXPECT_TRUE(upper.Triangles[0].empty());
    // Renumbered from 3, 4, 5: the dropped triangle's vertices are not carried over, so the
    // piece's own count starts at 0.
    EXPECT_EQ(upper.Triangles[1], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(upper.Vertices[0], glm::vec3(0, 2, 0));
    // Bounds grow from the origin while cutting.
    EXPECT_EQ(upper.Bounds.min(), glm::vec3(0, 0, 0));
    EXPECT_EQ(upper.Bounds.max(), glm::vec3(1, 2, 1));

    MeshDestroy& source = Crate();
    // A copy, because MakeSceneObject writes to the piece and `upper` is const.
    PartMesh piece = upper;
    piece.MakeSceneObject(source);
    const platform::Mesh& mesh =
        *piece.SceneObject->FindComponent<platform::MeshRenderer>()->runtimeMesh();
    // The empty list has to reach the mesh too. Without it the surviving triangle would move from
    // sub-mesh 1 to sub-mesh 0.
    ASSERT_EQ(mesh.subMeshCount(), 2);
    EXPECT_TRUE(mesh.triangles(0).empty());
    EXPECT_EQ(mesh.triangles(1).size(), 3u);
    // Now the mesh's own bounds.
    EXPECT_EQ(piece.Bounds.min(), glm::vec3(0, 2, 0));
}

TEST_F(MeshDestroyTest, EveryPassHalvesEveryPieceAndThePiecesHoldTheWholeVolume) {
    struct Case {
        int cascades;
        std::size_t pieces;
    };
    // 2^0, 2^1 and 2^3 pieces. The count is exact even when a plane misses, since the empty piece
    // stays in the list.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 8}}) {
        SCOPED_TRACE(c.cascades);
        MeshDestroy& crate = Crate(c.cascades);
        const auto pieces =
            crate.Cut(PartMesh::Whole(platform::ProceduralMesh(platform::MeshKind::Box)));
        ASSERT_EQ(pieces.size(), c.pieces);
        float volume = 0.0f;
        for (const PartMesh& piece : pieces) {
            // Not below zero beyond rounding: an empty piece gives 0, and a piece wound inside out
            // would show as negative.
            EXPECT_GE(Volume(piece), -1e-4f);
            volume += Volume(piece);
        }
        // Wider than kEps, because the rounding of up to eight cut pieces adds up here.
        EXPECT_NEAR(volume, 1.0f, 1e-3f);
        scene.RemoveNow(crate.object());
    }
}

TEST_F(MeshDestroyTest, DestroyMeshMakesAPieceObjectForEveryPieceAndRemovesTheObject) {
    for (int cascades : {0, 1, 3}) {
        SCOPED_TRACE(cascades);
        // Position, rotation, scale, layer and settings all differ from plain values, so a piece
        // that fails to take one of them over shows up below.
        MeshDestroy& crate = Crate(cascades, {2, 1, 5});
        crate.ExplodeForce = 4.0f;
        crate.PieceLifetime = 2.5f;
        crate.transform().SetRotation(glm::quat(glm::vec3(0, 1.2f, 0)));
        crate.transform().SetLocalScale({2, 1, 1});
        auto& renderer = *crate.object().FindComponent<platform::MeshRenderer>();
        // Size belongs to the renderer and scale to the transform, and the pieces treat them
        // differently. Size is worked into the vertices (the box's top goes from 0.5 to 1.0) and
        // then set to 1, or it would count twice; scale is copied as it is.
        renderer.size = {1, 2, 1};
        renderer.materials = {{0.9f, 0.1f, 0.1f, 1.0f}};
        crate.object().SetLayer(14);  // the pieces take it
        // A reference that turns false once the object is gone, which the check after the next
        // step relies on.
        const platform::Ref<platform::SceneObject> original = crate.object().ref();

        crate.DestroyMesh();
        crate.DestroyMesh();  // a second call before the removal changes nothing
        // The crate is still in the scene until the next step. It must be left out of the list,
        // and its transform and renderer can still be read for comparison.
        const auto pieces = Pieces(&crate);
        ASSERT_EQ(pieces.size(), std::size_t{1} << cascades);
        for (platform::SceneObject* piece : pieces) {
            EXPECT_EQ(piece->name(), "Crate");
            EXPECT_EQ(piece->transform().parent(), nullptr);
            EXPECT_EQ(piece->layer(), 14);
            EXPECT_NEAR(glm::distance(piece->transform().position(), glm::vec3(2, 1, 5)), 0, kEps);
            // A rotation and its negated quaternion turn an object the same way, hence the
            // absolute value.
            EXPECT_NEAR(
                std::abs(glm::dot(piece->transform().rotation(), original->transform().rotation())),
                1.0f, kEps);
            EXPECT_EQ(piece->transform().localScale(), glm::vec3(2, 1, 1));
            const auto& drawn = *piece->FindComponent<platform::MeshRenderer>();
            ASSERT_NE(drawn.runtimeMesh(), nullptr);
            EXPECT_EQ(drawn.runtimeMesh()->name(), "Box");
            EXPECT_EQ(drawn.color, renderer.color);
            EXPECT_EQ(drawn.materials, renderer.materials);
            EXPECT_EQ(drawn.size, glm::vec3(1.0f));
            // The renderer's size is in the piece's vertices.
            EXPECT_LE(drawn.runtimeMesh()->bounds().max().y, 1.0f + kEps);
            const auto& collider = *piece->FindComponent<platform::Collider>();
            EXPECT_EQ(collider.shape(), platform::ColliderShape::ConvexMesh);
            // The mesh's corners, each once.
            const auto& corners = drawn.runtimeMesh()->vertices();
            // Cut vertices repeat from triangle to triangle, so the collider may hold fewer points
            // than the mesh while the set of places stays the same.
            EXPECT_LE(collider.vertices().size(), corners.size());
            EXPECT_EQ(Corners(collider.vertices()), Corners(corners));
            EXPECT_NE(piece->FindComponent<platform::RigidBody>(), nullptr);
            // The pieces carry the settings on and can be broken again in the same way.
            const auto& again = *piece->FindComponent<MeshDestroy>();
            EXPECT_EQ(again.CutCascades, cascades);
            EXPECT_EQ(again.ExplodeForce, 4.0f);
            EXPECT_EQ(again.PieceLifetime, 2.5f);
        }
        engine.Step();
        EXPECT_FALSE(original);
        EXPECT_EQ(Pieces().size(), pieces.size());
        // One step and 2.3 seconds make about 2.32, short of the lifetime of 2.5; another 0.3
        // brings it to about 2.62, past it.
        engine.StepSeconds(2.3);
        EXPECT_EQ(Pieces().size(), pieces.size());
        engine.StepSeconds(0.3);
        EXPECT_TRUE(Pieces().empty());
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, ALargePiecesColliderIsTheHullOfItsOutermostCorners) {
    const platform::Mesh& ball = platform::ProceduralMesh(platform::MeshKind::Sphere);
    const auto all = Corners(ball.vertices());
    // Makes sure the ball has more distinct corners than a collider takes, so that points really
    // have to be left out.
    ASSERT_GT(all.size(), PartMesh::kColliderPoints);
    const auto points = PartMesh::ColliderPoints(ball.vertices());
    EXPECT_LE(points.size(), PartMesh::kColliderPoints);
    // A lower limit as well, or a handful of points would pass for a reduced hull.
    EXPECT_GE(points.size(), PartMesh::kColliderPoints / 2);
    // Corners of the mesh, reaching nearly as far as the mesh in every direction.
    for (const glm::vec3& p : points) {
        EXPECT_TRUE(all.count({p.x, p.y, p.z})) << p.x << " " << p.y << " " << p.z;
    }
    // A fixed seed, so each run tries the same 50 directions.
    platform::Random random(3);
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 d = glm::normalize(glm::vec3(
            random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)));
        float reach = 0.0f;
        for (const glm::vec3& p : points) {
            // The farthest point along d tells how far the hull reaches that way. The ball itself
            // reaches about 0.5, so at most a tenth may be lost.
            reach = std::max(reach, glm::dot(p, d));
        }
        EXPECT_GT(reach, 0.45f);  // of 0.5
    }
}

TEST_F(MeshDestroyTest, EachPieceIsPushedByItsCentreTimesTheForceAndNotAtAllWithoutOne) {
    // One pass-less piece of a box offset by (1, 0, 0): its centre is (1, 0, 0), and the push
    // acts along the line through it, so it moves without turning.
    for (float force : {0.0f, 60.0f}) {
        SCOPED_TRACE(force);
        // No passes, so the result is the whole box as one piece and its centre is known exactly,
        // whatever planes a cut would have drawn.
        MeshDestroy& crate = Crate(0);
        crate.ExplodeForce = force;
        // The offset goes into the piece's vertices while its object stays at the crate's place.
        // That puts the centre at (1, 0, 0), and the push becomes (1, 0, 0) times the force.
        crate.object().FindComponent<platform::MeshRenderer>()->offset = {1, 0, 0};
        crate.DestroyMesh();
        engine.Step();
        const auto pieces = Pieces();
        ASSERT_EQ(pieces.size(), 1u);
        const auto& body = *pieces[0]->FindComponent<platform::RigidBody>();
        // A force of 60 on mass 1 for 1/60 of a second gives a speed of 1, and no force gives 0.
        // The vertical speed is left unchecked because gravity acts in the same step.
        EXPECT_NEAR(body.velocity().x, force / 60.0f, 1e-4f);  // mass 1, one 60 Hz step
        EXPECT_NEAR(body.velocity().z, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-4f);
        scene.RemoveNow(*pieces[0]);
    }
}

TEST_F(MeshDestroyTest, AMeshWithoutNormalsOrTextureCoordinatesStaysWhole) {
    struct Case {
        const char* what;
        std::size_t normals;
        std::size_t uvs;
    };
    // Three vertices need three entries of each kind. The middle case has normals, but one too
    // few, which must fail like having none.
    for (const Case c :
         {Case{"normals", 0, 3}, Case{"normals", 2, 3}, Case{"texture coordinates", 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.normals << " normals, " << c.uvs << " uvs");
        auto mesh = std::make_shared<platform::Mesh>("Sheet");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetNormals(std::vector<glm::vec3>(c.normals, glm::vec3(0, 0, 1)));
        mesh->SetUV(std::vector<glm::vec2>(c.uvs, glm::vec2(0)));
        mesh->SetTriangles(0, {0, 1, 2});
        auto& object = scene.CreateObject("Sheet");
        object.Add<platform::MeshRenderer>().SetMesh(mesh);
        auto& destroy = object.Add<MeshDestroy>();
        destroy.CutCascades = 2;
        const std::size_t before = scene.ObjectCount();
        // Caught by hand instead of with EXPECT_THROW, so that the message can be read: it has to
        // name the mesh and what it lacks.
        try {
            destroy.DestroyMesh();
            FAIL() << "expected an error";
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("'Sheet'"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
        // A removal or a new object that was only queued would take effect in this step, so the
        // object count is compared after it.
        engine.Step();
        EXPECT_EQ(scene.ObjectCount(), before);
        EXPECT_FALSE(object.IsRemoved());
        EXPECT_EQ(object.FindComponent<platform::MeshRenderer>()->runtimeMesh(), mesh);
        scene.RemoveNow(object);
    }
    auto& bare = scene.CreateObject("Bare");
    // Without a renderer there is no mesh to look at, and the error is of another type than the
    // one for incomplete mesh data.
    EXPECT_THROW(bare.Add<MeshDestroy>().DestroyMesh(), platform::MissingReferenceError);
}

TEST_F(MeshDestroyTest, ACrateOnTheFloorBreaksIntoTumblingPiecesThatGoAfterAWhile) {
    auto& floor = scene.CreateObject("Floor");
    // The floor is 1 thick, so its top lies at y 0, where the bottom of the crate rests.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.Add<platform::Collider>().SetSize({20, 1, 20});
    MeshDestroy& crate = Crate(3, {0, 0.5f, 0});
    crate.ExplodeForce = 1000.0f;
    crate.PieceLifetime = 3.0f;
    // The break comes at 0.5 seconds. The test looks at 0.45 and at 0.55, on either side of it.
    crate.object().Add<game::ShatterAfter>().Seconds = 0.5f;

    engine.StepSeconds(0.45);
    // The one found here is the crate itself, as no original is left out of the search.
    EXPECT_EQ(Pieces().size(), 1u);
    engine.StepSeconds(0.1);
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 8u);
    engine.StepSeconds(1.0);
    // A plane may miss a piece (the first cut of a pass is drawn in a box larger than the
    // piece): the empty pieces it leaves fall onto the floor unseen.
    int solid = 0;
    int moved = 0;
    int turned = 0;
    for (platform::SceneObject* piece : pieces) {
        const platform::Mesh& mesh = *piece->FindComponent<platform::MeshRenderer>()->runtimeMesh();
        if (mesh.triangleCount() == 0) {
            continue;
        }
        ++solid;
        // The comparison adds 0 or 1. A piece's object starts at the crate's place, so this
        // distance is how far it has travelled since the break.
        moved += glm::distance(piece->transform().position(), glm::vec3(0, 0.5f, 0)) > 0.5f;
        // The angle is in radians: 0.3 is about 17 degrees.
        turned += glm::angle(piece->transform().rotation()) > 0.3f;
        // On the floor, not through it (a resting piece sinks in a few centimetres, a little more
        // or less with each build of the physics).
        EXPECT_GT(piece->transform().ToWorld(mesh.bounds().center).y, -0.1f);
    }
    EXPECT_GE(solid, 2);
    // At least half of them, rounded up: of 5 solid pieces 3 must have moved. The limits are loose
    // because the cuts and the tumbling decide the exact numbers.
    EXPECT_GE(moved, (solid + 1) / 2);
    EXPECT_GE(turned, 1);
    // This reaches 3.55 seconds. The pieces came at about 0.5 and live for 3, so they are gone by
    // about 3.5.
    engine.StepSeconds(2.0);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, ShatterWhenOffBreaksItsTargetOnceItsColliderIsSwitchedOff) {
    for (float seconds : {0.0f, 0.3f}) {
        SCOPED_TRACE(seconds);
        auto& watcher = scene.CreateObject("Obstacle");
        auto& collider = watcher.Add<platform::Collider>();
        collider.SetTrigger(true);
        MeshDestroy& crate = Crate(1);
        // The crate is a child of the watcher here, yet its pieces are still found as objects of
        // their own.
        crate.transform().SetParent(&watcher.transform());
        auto& when = watcher.Add<game::ShatterWhenOff>();
        when.Collider = platform::MakeRef(collider);
        when.Target = platform::MakeRef(crate);
        when.Seconds = seconds;
        const platform::Ref<platform::SceneObject> original = crate.object().ref();
        // Longer than either delay, with the collider still on: the delay runs from the switch and
        // not from the start.
        engine.StepSeconds(0.5);
        EXPECT_TRUE(Pieces(&crate).empty());
        EXPECT_FALSE(when.IsTriggered());

        collider.SetEnabled(false);
        engine.Step();
        // It counts as triggered in the step that sees the switch, even when the break itself
        // waits for Seconds.
        EXPECT_TRUE(when.IsTriggered());
        if (seconds > 0.0f) {
            // For 0.3 this looks about 0.25 seconds after the switch, then about 0.35 after it.
            // With no delay the block is skipped and the pieces must be there after the one step.
            engine.StepSeconds(seconds - 0.05);
            EXPECT_TRUE(Pieces(&crate).empty());
            engine.StepSeconds(0.1);
        }
        EXPECT_EQ(Pieces(&crate).size(), 2u);
        EXPECT_FALSE(original);
        // Once only: switched on and off again, nothing more breaks.
        collider.SetEnabled(true);
        engine.Step();
        collider.SetEnabled(false);
        engine.StepSeconds(0.5);
        EXPECT_EQ(Pieces().size(), 2u);
        // Clears the scene for the next delay. Pieces returns a list of its own, so removing
        // objects does not disturb the loop.
        for (platform::SceneObject* piece : Pieces()) {
            scene.RemoveNow(*piece);
        }
        scene.RemoveNow(watcher);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, ShatterWhenOffBreaksInTheFrameAContactSwitchesItsColliderOff) {
    // As a barrel does it: the switch comes from a contact handler, in the frame's contacts.
    auto& watcher = scene.CreateObject("Obstacle");
    auto& collider = watcher.Add<platform::Collider>();
    collider.SetTrigger(true);
    auto& toucher = scene.CreateObject("Toucher");
    // Five units off, clear of the trigger, so the first 0.2 seconds pass without a contact.
    toucher.transform().SetPosition({0.0f, 0.0f, 5.0f});
    toucher.Add<platform::Collider>();
    watcher.Add<SwitchOff>().target = &collider;
    // Far down the z axis, so the pieces' colliders appear well away from the trigger and the
    // toucher.
    MeshDestroy& crate = Crate(1, {0.0f, 0.0f, 20.0f});
    auto& when = watcher.Add<game::ShatterWhenOff>();
    when.Collider = platform::MakeRef(collider);
    when.Target = platform::MakeRef(crate);
    engine.StepSeconds(0.2);
    EXPECT_FALSE(when.IsTriggered());
    toucher.transform().SetPosition({0.0f, 0.0f, 0.0f});
    // A single step has to carry the whole chain: the contact, the handler switching the collider
    // off, the watcher noticing it and the crate breaking.
    engine.Step();
    EXPECT_FALSE(collider.IsEnabled());
    EXPECT_TRUE(when.IsTriggered());
    EXPECT_EQ(Pieces(&crate).size(), 2u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, AHiddenShatterWhenOffBreaksOnlyOnceShownAgain) {
    // Hidden (its object, or itself switched off) it pays no heed to the switch; shown again it
    // finds the collider off. A collider hidden with its object is not switched off.
    for (bool hideObject : {true, false}) {
        SCOPED_TRACE(hideObject);
        // The collider sits on an object apart from the watcher, so either can be hidden without
        // the other.
        auto& holder = scene.CreateObject("Holder");
        auto& watcher = scene.CreateObject("Watcher");
        auto& collider = holder.Add<platform::Collider>();
        MeshDestroy& crate = Crate(1);
        auto& when = watcher.Add<game::ShatterWhenOff>();
        when.Collider = platform::MakeRef(collider);
        when.Target = platform::MakeRef(crate);
        engine.Step();
        // Hiding the holder takes the collider out of play, but its own switch stays on, and the
        // watcher must tell the two apart.
        holder.SetActive(false);
        holder.SetActive(true);
        engine.Step();
        EXPECT_FALSE(when.IsTriggered());

        auto hide = [&](bool hidden) {
            // The two ways of hiding: the whole object made inactive, or just the component
            // disabled.
            hideObject ? watcher.SetActive(!hidden) : when.SetEnabled(!hidden);
        };
        hide(true);
        // The switch happens while the watcher is hidden. After it is shown again it must go by
        // the collider's present state, as no new switch follows.
        collider.SetEnabled(false);
        engine.StepSeconds(0.2);
        EXPECT_FALSE(when.IsTriggered());
        EXPECT_TRUE(Pieces(&crate).empty());
        hide(false);
        engine.Step();
        EXPECT_TRUE(when.IsTriggered());
        EXPECT_EQ(Pieces(&crate).size(), 2u);
        for (platform::SceneObject* piece : Pieces()) {
            scene.RemoveNow(*piece);
        }
        scene.RemoveNow(watcher);
        scene.RemoveNow(holder);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MeshDestroyTest, ShatterWhenOffPassesOverATargetRemovedInTheMeantime) {
    auto& watcher = scene.CreateObject("Obstacle");
    auto& collider = watcher.Add<platform::Collider>();
    MeshDestroy& crate = Crate(1);
    auto& when = watcher.Add<game::ShatterWhenOff>();
    when.Collider = platform::MakeRef(collider);
    when.Target = platform::MakeRef(crate);
    when.Seconds = 0.2f;
    engine.Step();
    collider.SetEnabled(false);
    // The watcher sees the switch here and its 0.2 seconds begin. The crate is removed during that
    // wait.
    engine.Step();
    scene.Remove(crate.object());
    engine.StepSeconds(0.3);
    // The trigger stands although the target was gone when the time ran out: no pieces appear, and
    // the empty reference logs no error.
    EXPECT_TRUE(when.IsTriggered());
    EXPECT_TRUE(Pieces().empty());
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
