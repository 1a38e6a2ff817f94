// What the kit's services cost a frame: the offline watcher's step on the platform's cached
// reachability (the system's, refreshed away from the frame), and a whole frame of a small
// scene with and without the watcher.
#include <benchmark/benchmark.h>

#include "kit/services/OfflineKit.h"
#include "platform/engine/Engine.h"
#include "platform/system/Network.h"

namespace {

using TarskGameKit::Offline::OfflineKit;

// One watch step: the network read and the comparison with the last frame.
void BM_OfflineWatchStep(benchmark::State& state) {
    platform::Engine engine;
    auto& network = engine.Service<platform::Network>();
    auto& object = engine.scene().CreateObject("Services");
    auto& kit = object.Add<OfflineKit>();
    kit.Watch(network.IsReachable());
    for (auto _ : state) {
        kit.Watch(network.IsReachable());
        benchmark::DoNotOptimize(kit.LastConnectionValue);
    }
}
BENCHMARK(BM_OfflineWatchStep);

// A frame of 100 empty objects, with (1) and without (0) a watcher among them.
void BM_FrameWithWatcher(benchmark::State& state) {
    platform::Engine engine;
    engine.log().SetConsole(false);
    auto& scene = engine.scene();
    for (int i = 0; i < 100; ++i) {
        scene.CreateObject("Item");
    }
    auto& network = engine.Service<platform::Network>();
    // Reachable, so that no popup (and no missing-template error) comes into it.
    network.Override(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    if (state.range(0) != 0) {
        scene.CreateObject("Services").Add<OfflineKit>();
    }
    engine.Step();
    for (auto _ : state) {
        engine.Step();
    }
}
BENCHMARK(BM_FrameWithWatcher)->Arg(0)->Arg(1);

}  // namespace
