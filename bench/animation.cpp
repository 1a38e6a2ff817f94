// Frame cost of posing many running characters (twelve bones each).
#include <benchmark/benchmark.h>

#include "platform/anim/Anim.h"
#include "platform/engine/Engine.h"

namespace {

void BM_PoseRunningCharacters(benchmark::State& state) {
    platform::Engine engine;
    engine.log().SetConsole(false);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& character = engine.scene().CreateObject("Soldier");
        platform::HumanoidRig::Build(character);
        auto& animator = character.Add<platform::Animator>();
        animator.SetInteger("State", 1);
        animator.SetFloat("RunSpeed", 2.0f);
        animator.SetBool("Shoot", true);
    }
    engine.StepFrames(30);
    for (auto _ : state) {
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PoseRunningCharacters)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
