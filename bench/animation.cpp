// Frame cost of posing many running characters (twelve bones each): near ones, posed every
// frame (a few, and a crowd that the workers share), and a crowd seen from afar, small on the
// screen and so posed at a lower rate.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Anim.h"
#include "platform/engine/Engine.h"

namespace {

void AddRunners(platform::Engine& engine, int count, bool cull) {
    for (int i = 0; i < count; ++i) {
        auto& character = engine.scene().CreateObject("Soldier");
        character.transform().SetPosition(
            {static_cast<float>(i % 40) - 20.0f, 0.0f, static_cast<float>(i / 40)});
        platform::HumanoidRig::Build(character);
        auto& animator = character.Add<platform::Animator>();
        animator.cullOffscreen = cull;
        animator.SetInteger("State", 1);
        animator.SetFloat("RunSpeed", 2.0f);
        animator.SetBool("Shoot", true);
    }
}

void BM_PoseRunningCharacters(benchmark::State& state) {
    platform::Engine engine;
    engine.log().SetConsole(false);
    const int count = static_cast<int>(state.range(0));
    AddRunners(engine, count, false);
    engine.StepFrames(30);
    for (auto _ : state) {
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PoseRunningCharacters)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The whole crowd in view from 150 units away: every character some 10 pixels tall.
void BM_PoseAFarCrowd(benchmark::State& state) {
    platform::Engine engine;
    engine.log().SetConsole(false);
    const int count = static_cast<int>(state.range(0));
    AddRunners(engine, count, true);
    const glm::mat4 view =
        glm::lookAtLH(glm::vec3(0, 100, -100), glm::vec3(0, 0, 20), glm::vec3(0, 1, 0));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(56.0f), 9.0f / 16.0f, 0.3f, 1000.0f);
    engine.scene().System<platform::AnimationSystem>().SetCullingView(
        platform::ViewVolume(projection * view));
    engine.StepFrames(30);
    for (auto _ : state) {
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PoseAFarCrowd)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
