// Mixing a frame's sound while 1,000 soldiers shoot, with the game's own effects. Budget:
// 0.1 ms a frame, and no allocation (the "allocations" counter, per frame, must read 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "game/presentation/SoundEffects.h"
#include "platform/audio/AudioSystem.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using game::Sfx;
using platform::SoundCategory;

// The device's side: the block is read, as a device or a file would.
class Discard : public platform::AudioSink {
public:
    void Write(std::span<const std::int16_t> stereo) override {
        benchmark::DoNotOptimize(stereo.data());
        benchmark::ClobberMemory();
    }
};

struct Game {
    Game() : bank(game::AddGameSounds(audio.mixer())) {
        audio.AddSink(std::make_unique<Discard>());
        shots = audio.mixer().AddStream(
            {At(Sfx::Shot), SoundCategory::Shots, 10, 18.0f, 0.35f, 0.9f, 0.08f});
        hits = audio.mixer().AddStream(
            {At(Sfx::Hit), SoundCategory::Effects, 20, 12.0f, 0.4f, 0.8f, 0.1f});
        whirr = audio.mixer().AddLoop(At(Sfx::SawWhirr), SoundCategory::Effects, 30);
    }
    int At(Sfx sfx) const { return bank[static_cast<std::size_t>(sfx)]; }

    platform::AudioSystem audio;
    game::SoundBank bank;
    int shots = 0;
    int hits = 0;
    int whirr = 0;
};

// Every one of 1,000 soldiers fires in every frame (far more than guns do: the worst case),
// bullets hit, soldiers and enemies die here and there, a saw whirrs.
void BM_MixFrame_1000Shooting(benchmark::State& state) {
    Game game;
    auto& mixer = game.audio.mixer();
    long frame = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        mixer.Feed(game.shots, 1000, 0.1f);
        mixer.Feed(game.hits, 200, -0.2f);
        mixer.SetLoop(game.whirr, 0.5f, 0.3f);
        if (frame % 7 == 0) {
            mixer.Play({game.At(Sfx::SoldierDeath), SoundCategory::Effects, 40, 0.6f, -0.3f});
        }
        if (frame % 11 == 0) {
            mixer.Play({game.At(Sfx::EnemyDeath), SoundCategory::Effects, 50, 0.7f, 0.4f});
        }
        game.audio.EndFrame(1.0 / 60.0);
        ++frame;
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["voices"] = mixer.ActiveVoices();
}
BENCHMARK(BM_MixFrame_1000Shooting)->Unit(benchmark::kMicrosecond);

// Every voice busy with long sounds, and more asking: what stealing costs at the limit.
void BM_MixFrame_AllVoicesBusy(benchmark::State& state) {
    Game game;
    auto& mixer = game.audio.mixer();
    const Sfx long_[] = {Sfx::Explosion, Sfx::Win,      Sfx::Loss,
                         Sfx::WallKnock, Sfx::GateGood, Sfx::GateBad};
    long frame = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            mixer.Play({game.At(long_[(frame + i) % 6]), SoundCategory::Effects,
                        static_cast<int>(frame % 5), 0.5f, 0.0f, 1.0f + 0.01f * i});
        }
        mixer.Feed(game.shots, 1000, 0.0f);
        game.audio.EndFrame(1.0 / 60.0);
        ++frame;
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["voices"] = mixer.ActiveVoices();
}
BENCHMARK(BM_MixFrame_AllVoicesBusy)->Unit(benchmark::kMicrosecond);

}  // namespace
