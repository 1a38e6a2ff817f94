// The user interface of the shipped game scene, in game (the HUD, the progress bar, the five
// formation buttons and the merge button): building its draw list, and finding what a tap hits.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/presentation/UI.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneList.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"
#include "support/GameContent.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

// The shipped scene on a notched phone, running (the in-game screen shown).
struct InGame {
    InGame() {
        auto resources = bench::UseGameContent(engine);
        platform::UseSceneFiles(engine, resources);
        auto& screen = engine.Service<platform::ScreenInfo>();
        screen.SetSize(kWidth, kHeight);
        screen.SetSafeAreaInsets({120, 80, 0, 0});
        engine.LoadSceneNow(0);
        engine.Step();
        ui = engine.scene().FindComponent<game::UI>();
        platform::UiSystem::Click(*ui->PlayButton);
        engine.StepFrames(30);
    }
    platform::Engine engine;
    game::UI* ui = nullptr;
};

void BM_UiDrawListInGame(benchmark::State& state) {
    InGame game;
    static const platform::GlyphAtlas atlas = platform::GlyphAtlas::Load();
    platform::UiDrawList list(&atlas);
    std::vector<platform::QuadBatch> batches;
    for (auto _ : state) {
        list.Build(game.engine.scene(), kWidth, kHeight, batches);
        benchmark::DoNotOptimize(batches.data());
    }
    std::size_t quads = 0;
    for (const auto& batch : batches) {
        quads += batch.instances.size();
    }
    state.counters["batches"] = static_cast<double>(batches.size());
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_UiDrawListInGame)->Unit(benchmark::kMicrosecond);

void BM_UiHitTestTap(benchmark::State& state) {
    InGame game;
    auto& system = game.engine.scene().System<platform::UiSystem>();
    const glm::vec2 tap =
        platform::ScreenRectOf(game.ui->Triangle->object(), kWidth, kHeight)->center();
    platform::UiHit hit;
    for (auto _ : state) {
        hit = system.HitTest(tap, kWidth, kHeight);
        benchmark::DoNotOptimize(hit);
    }
    if (hit.button != &*game.ui->Triangle) {
        state.SkipWithError("the tap missed the triangle button");
    }
}
BENCHMARK(BM_UiHitTestTap)->Unit(benchmark::kMicrosecond);

}  // namespace
