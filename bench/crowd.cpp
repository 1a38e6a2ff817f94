// The crowd at the largest sizes gates can make: a squad of N soldiers in the triangle
// formation, every one of them in the camera's view (so posed and drawn, none culled), with 50
// enemies chasing and striking it and the soldiers shooting back: one whole frame of logic,
// physics, posing and the draw lists the renderer would be given. The browser's benchmark page
// (bench.html?soldiers=N) runs the same scene.
//
// Budget: 10,000 soldiers at most 8 ms a frame.
#include <benchmark/benchmark.h>

#include "game/squad/Gun.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/GlyphAtlas.h"
#include "support/CrowdScene.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(SQUADRUSH_SOURCE_DIR) / "content";

// A portrait phone's screen.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void BM_CrowdFrame(benchmark::State& state) {
    bench::CrowdScene scene(kContent, static_cast<int>(state.range(0)));
    scene.WarmUp(4.0);
    static const platform::GlyphAtlas atlas = platform::GlyphAtlas::Load();
    platform::FrameBuilder builder(&atlas);
    const platform::RenderFrame* frame = nullptr;
    const auto firedBefore = game::Gun::TotalFired();
    for (auto _ : state) {
        scene.Step();
        frame = &builder.Build(scene.engine().scene(), kWidth, kHeight);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["soldiers"] = scene.soldiers();
    state.counters["drawn"] = static_cast<double>(frame->MeshInstanceCount());
    state.counters["bullets"] = scene.bullets();
    state.counters["shots/frame"] = static_cast<double>(game::Gun::TotalFired() - firedBefore) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

}  // namespace
