// Cost of building the shipped game scene from its content files: cold (every template and level
// sequence it names is read and parsed) and on a reload (those are cached).
#include <benchmark/benchmark.h>

#include "app/Components.h"
#include "platform/content/ContentResources.h"
#include "platform/engine/Engine.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(SQUADRUSH_SOURCE_DIR) / "content";

// The shipped content as the engine's resources, every component type registered.
std::shared_ptr<platform::ContentResources> UseShippedContent(platform::Engine& engine) {
    engine.log().SetConsole(false);
    auto& registry = engine.Service<platform::ComponentRegistry>();
    app::RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(kContent, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    return resources;
}

void BM_LoadGameSceneCold(benchmark::State& state) {
    for (auto _ : state) {
        platform::Engine engine;
        UseShippedContent(engine)->LoadScene(engine.scene(), "scenes/game");
        benchmark::DoNotOptimize(engine.scene().ObjectCount());
    }
}
BENCHMARK(BM_LoadGameSceneCold)->Unit(benchmark::kMillisecond);

void BM_ReloadGameSceneWarm(benchmark::State& state) {
    platform::Engine engine;
    auto resources = UseShippedContent(engine);
    resources->LoadScene(engine.scene(), "scenes/game");
    for (auto _ : state) {
        engine.scene().RemoveAllForLoad();
        resources->LoadScene(engine.scene(), "scenes/game");  // templates and assets cached
    }
}
BENCHMARK(BM_ReloadGameSceneWarm)->Unit(benchmark::kMillisecond);

}  // namespace
