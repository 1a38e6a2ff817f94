// The mesh lists built in runs on several threads: the frame is the one a single walk over the
// renderers gives, batch for batch and instance for instance.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "PlainPoses.h"
#include "platform/base/WorkerPool.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/render/RenderRegistry.h"
#include "scenes/DemoScene.h"

namespace platform {
namespace {

// The same elements, byte for byte.
template <typename List>
bool SameBytes(const List& actual, const List& expected) {
    return actual.size() == expected.size() &&
           (expected.empty() || std::memcmp(actual.data(), expected.data(),
                                            expected.size() * sizeof(expected[0])) == 0);
}

void ExpectSameBatches(const std::vector<MeshBatch>& actual,
                       const std::vector<MeshBatch>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t b = 0; b < expected.size(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(actual[b].kind, expected[b].kind);
        EXPECT_EQ(actual[b].mesh, expected[b].mesh);
        EXPECT_EQ(actual[b].transparent, expected[b].transparent);
        EXPECT_EQ(actual[b].subMesh, expected[b].subMesh);
        EXPECT_EQ(actual[b].detail, expected[b].detail);
        ASSERT_EQ(actual[b].instances.size(), expected[b].instances.size());
        EXPECT_TRUE(SameBytes(actual[b].instances, expected[b].instances));
    }
}

void ExpectSameFrame(const RenderFrame& actual, const RenderFrame& expected) {
    {
        SCOPED_TRACE("opaque");
        ExpectSameBatches(actual.opaque, expected.opaque);
    }
    {
        SCOPED_TRACE("transparent");
        ExpectSameBatches(actual.transparent, expected.transparent);
    }
    ASSERT_EQ(actual.shadows.size(), expected.shadows.size());
    EXPECT_TRUE(SameBytes(actual.shadows, expected.shadows));
    ASSERT_EQ(actual.particles.size(), expected.particles.size());
    EXPECT_TRUE(SameBytes(actual.particles, expected.particles));
}

TEST(MeshLists, RunsOnSeveralThreadsGiveTheFrameOfOneWalk) {
    Engine engine;
    Scene& scene = engine.scene();
    // Run-time meshes whose batches first turn up in different runs, one with see-through and
    // opaque sub-meshes, between the soldiers' parts.
    auto whole = std::make_shared<Mesh>(MakeProceduralMesh(MeshKind::Box));
    auto pieces = std::make_shared<Mesh>("Pieces");
    pieces->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    pieces->SetTriangles(0, {0, 1, 2});
    pieces->SetTriangles(1, {0, 2, 1});
    auto add = [&](float x, const std::shared_ptr<Mesh>& mesh, Color color, bool materials) {
        auto& object = scene.CreateObject("Custom");
        object.transform().SetPosition({x, 0.5f, 6.0f});
        auto& renderer = object.Add<MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.color = color;
        if (materials) {
            renderer.materials = {{1, 0, 0, 1}, {0, 0, 1, 0.5f}};
        }
        return &object;
    };
    add(0.0f, whole, {1, 1, 1, 1}, false);
    const DemoScene demo = BuildDemoScene(scene, 40);
    add(1.0f, pieces, {1, 1, 1, 1}, true);
    add(2.0f, whole, {1, 1, 1, 0.5f}, false);
    BuildDemoScene(scene, 30);
    add(3.0f, pieces, {0, 1, 0, 1}, true);
    // Bursts of particles spread over the runs.
    for (std::size_t s = 0; s < demo.soldiers.size(); s += 4) {
        demo.soldiers[s]->Add<ParticleEffect>().Play();
    }
    // Unlisting swaps the last renderers into the gaps: the registry is not in creation order.
    for (std::size_t s = 1; s < demo.soldiers.size(); s += 7) {
        demo.soldiers[s]->SetActive(false);
    }
    engine.Step();

    WorkerPool none(0);
    WorkerPool three(3);
    FrameBuilder serial;
    serial.SetWorkers(none, 1);
    FrameBuilder parallel;
    for (const std::size_t run :
         {std::size_t{1}, std::size_t{300}, std::size_t{450}, std::size_t{100000}}) {
        SCOPED_TRACE(run);
        parallel.SetWorkers(three, run);
        const RenderFrame& expected = serial.Build(scene, 540, 960);
        ASSERT_FALSE(expected.particles.empty());
        ASSERT_FALSE(expected.shadows.empty());
        ExpectSameFrame(parallel.Build(scene, 540, 960), expected);
    }
}

// The opaque shape batches of a frame built the plain way: each renderer's 4x4 world matrix,
// times its shape's scale and offset, its level of detail from the model matrix's columns.
std::vector<MeshBatch> PlainShapeBatches(Scene& scene, const RenderFrame& frame) {
    std::vector<MeshBatch> batches(static_cast<std::size_t>(MeshKind::Custom) * kShapeDetails);
    const FrameView& view = frame.view;
    const float pixelsPerUnit = 0.5f * static_cast<float>(frame.height) * view.projection[1][1];
    for (const MeshRenderer* renderer : scene.System<RenderRegistry>().meshes.items()) {
        if (renderer->mesh == MeshKind::Custom || !renderer->materials.empty() ||
            renderer->color.a < 0.999f) {
            continue;
        }
        const glm::mat4 world = ProductOfLocals(renderer->transform());
        glm::mat4 model = world;
        model[0] = world[0] * renderer->size.x;
        model[1] = world[1] * renderer->size.y;
        model[2] = world[2] * renderer->size.z;
        model[3] = world[0] * renderer->offset.x + world[1] * renderer->offset.y +
                   world[2] * renderer->offset.z + world[3];
        MeshInstance instance;
        instance.rows = glm::mat3x4(glm::transpose(model));
        instance.color = renderer->color;
        int detail = 0;
        const float depth = glm::dot(glm::vec3(model[3]) - view.position, view.forward);
        if (HasCoarserDetails(renderer->mesh) && depth > 0.0f) {
            const float extent2 = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
            const float pixels2 = extent2 * pixelsPerUnit * pixelsPerUnit;
            detail = pixels2 >= 24.0f * 24.0f * depth * depth ? 0
                     : pixels2 >= 8.0f * 8.0f * depth * depth ? 1
                                                              : 2;
        }
        batches[static_cast<std::size_t>(detail) * static_cast<std::size_t>(MeshKind::Custom) +
                static_cast<std::size_t>(renderer->mesh)]
            .instances.push_back(instance);
    }
    return batches;
}

TEST(MeshLists, ShapesArePlacedAsThePlainProductOfTheirMatricesToTheBit) {
    Engine engine;
    const DemoScene demo = BuildDemoScene(engine.scene(), 60);
    // A turned and scaled squad of turned soldiers: every part's pose is a product of turns.
    demo.squad->transform().SetLocalEuler({3.0f, 33.0f, -2.0f});
    demo.squad->transform().SetLocalScale(glm::vec3(1.3f));
    demo.squad->transform().SetLocalPosition({0.3f, 0.1f, 0.7f});
    for (std::size_t s = 0; s < demo.soldiers.size(); ++s) {
        demo.soldiers[s]->transform().SetLocalEuler(
            {4.0f + static_cast<float>(s), 11.0f * static_cast<float>(s), -3.0f});
    }
    engine.Step();
    FrameBuilder builder;
    const RenderFrame& frame = builder.Build(engine.scene(), 540, 960);
    const std::vector<MeshBatch> plain = PlainShapeBatches(engine.scene(), frame);
    int coarser = 0;
    for (std::size_t b = 0; b < plain.size(); ++b) {
        SCOPED_TRACE(b);
        auto instances = frame.opaque[b].instances;
        if (frame.opaque[b].kind == MeshKind::Plane && !instances.empty()) {
            instances.erase(instances.end() - 1);  // the ground
        }
        ASSERT_EQ(instances.size(), plain[b].instances.size());
        EXPECT_TRUE(SameBytes(instances, plain[b].instances));
        coarser += frame.opaque[b].detail > 0 && !instances.empty() ? 1 : 0;
    }
    EXPECT_GT(coarser, 0);
}

}  // namespace
}  // namespace platform
