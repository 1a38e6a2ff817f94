// Mesh shattering: a 1,000-triangle mesh cut with CutCascades 3 into 8 pieces, the cut alone
// and the whole of DestroyMesh (pieces as scene objects with their meshes, hulls and bodies).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game/encounters/MeshDestroy.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace {

// A sphere of radius 1 from 20 rings of 25 quads: 1,000 triangles, indexed.
std::shared_ptr<platform::Mesh> Ball() {
    constexpr int kSegments = 25;
    constexpr int kRings = 20;
    constexpr float kPi = 3.14159265f;
    auto mesh = std::make_shared<platform::Mesh>("Ball");
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    // Each ring has 26 vertices for 25 quads: the last repeats the first one's place but has u = 1
    // instead of 0, so the texture does not run backwards across the seam. That makes 21 * 26 =
    // 546 vertices.
    for (int r = 0; r <= kRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float around = 2.0f * kPi * static_cast<float>(s) / kSegments;
            vertices.emplace_back(std::sin(polar) * std::cos(around), std::cos(polar),
                                  std::sin(polar) * std::sin(around));
            uv.emplace_back(static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings);
        }
    }
    std::vector<int> indices;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // `a` is a quad's corner on ring r and `b` the one below it on the next ring. For r =
            // 1, s = 2 they are 28 and 54, giving triangles 28, 29, 54 and 29, 55, 54.
            const int a = r * (kSegments + 1) + s;
            const int b = a + kSegments + 1;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    // On a unit sphere around the origin a vertex is its own normal. This has to come before the
    // next line, which moves the vertices away.
    mesh->SetNormals(vertices);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(0, std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

game::MeshDestroy& Shatterable(platform::Engine& engine,
                               const std::shared_ptr<platform::Mesh>& mesh) {
    auto& object = engine.scene().CreateObject("Barrel");
    object.transform().SetPosition({0, 1, 20});
    object.Add<platform::MeshRenderer>().SetMesh(mesh);
    auto& destroy = object.Add<game::MeshDestroy>();
    destroy.CutCascades = 3;
    destroy.ExplodeForce = 300.0f;
    destroy.PieceLifetime = 3.0f;
    return destroy;
}

void BM_CutThousandTrianglesThreeCascades(benchmark::State& state) {
    platform::Engine engine;
    const auto mesh = Ball();
    game::MeshDestroy& destroy = Shatterable(engine, mesh);
    for (auto _ : state) {
        // The timing includes building the whole part from the mesh and freeing the pieces at the
        // end of the round, as well as the cuts.
        auto pieces = destroy.Cut(game::PartMesh::Whole(*mesh));
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_CutThousandTrianglesThreeCascades)->Unit(benchmark::kMicrosecond);

void BM_DestroyMeshThousandTrianglesThreeCascades(benchmark::State& state) {
    platform::Engine engine;
    const auto mesh = Ball();
    for (auto _ : state) {
        // Clearing the scene and making a new barrel stay off the clock. Without the clearing,
        // pieces of earlier rounds would pile up and later rounds would run in a fuller scene.
        state.PauseTiming();
        // The last round's pieces and original go.
        engine.Step();
        for (platform::SceneObject* root : engine.scene().Roots()) {
            engine.scene().RemoveNow(*root);
        }
        // A fresh object each round, as the last one has been shattered; the mesh is built once
        // and shared by them all.
        game::MeshDestroy& destroy = Shatterable(engine, mesh);
        state.ResumeTiming();
        destroy.DestroyMesh();
    }
}
BENCHMARK(BM_DestroyMeshThousandTrianglesThreeCascades)->Unit(benchmark::kMicrosecond);

}  // namespace
