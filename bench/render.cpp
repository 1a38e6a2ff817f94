// The CPU side of drawing: building a frame's draw lists for a squad of soldiers, and how many
// draw calls the frame takes.
#include <benchmark/benchmark.h>

#include "scenes/DemoScene.h"
#include "platform/render/FrameBuilder.h"
#include "platform/engine/Engine.h"

namespace {

void BM_BuildFrame(benchmark::State& state) {
    platform::Engine engine;
    const auto soldiers = static_cast<int>(state.range(0));
    platform::BuildDemoScene(engine.scene(), soldiers);
    engine.Step();
    static const platform::GlyphAtlas atlas = platform::GlyphAtlas::Load();
    platform::FrameBuilder builder(&atlas);
    const platform::RenderFrame* frame = nullptr;
    for (auto _ : state) {
        frame = &builder.Build(engine.scene(), 1080, 1920);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["soldiers"] = soldiers;
    state.counters["draw_calls"] = frame->DrawCalls();
    state.counters["instances"] = static_cast<double>(frame->MeshInstanceCount());
}
BENCHMARK(BM_BuildFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
