// The squad at scale, built from the shipped content: a running squad of N soldiers with 50
// enemies in range chasing and striking it, every soldier picking a target, aiming its spine
// and firing, bullets in flight, physics and animation: one whole frame. Also laying 1,000
// soldiers out in a formation and listing them.
//
// Budgets: a frame with 1,000 soldiers at most 1.5 ms, and 5,000 at most 6 times that; a
// formation on 1,000 soldiers at most 0.3 ms; GetSoldiers on 1,000 at most 20 us.
//
// The square formations have at most four columns, so a big squad is a long column (1,000
// soldiers reach about 110 units ahead of and behind the squad's centre, 5,000 about 560):
// most soldiers are out of the camera's view, and those far from the enemies miss, so bullets
// live longer and there are more of them per soldier the bigger the squad (the counters).
//
// Like the game, the benchmarks run with the heap on huge pages (support/Main.cpp): 5,000
// soldiers' objects spread over tens of megabytes, and with 4 KiB pages the frame's scattered
// reads miss the address cache as well as the data cache.
#include <benchmark/benchmark.h>

#include <random>

#include "game/encounters/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/level/RoadManager.h"
#include "game/squad/FormationType.h"
#include "game/squad/Gun.h"
#include "game/squad/Nearest.h"
#include "game/squad/NearestForEach.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"
#include "support/CrowdScene.h"
#include "support/GameContent.h"

namespace {

constexpr int kEnemies = 50;
// Hit points nobody gets through during a benchmark.
constexpr int kEndless = 1'000'000'000;

// The game scene with `soldiers` soldiers and, when asked, 50 enemies spread over the 20 units
// ahead of the squad, carried along with it (so that they stay in range however long the run).
class SquadScene {
public:
    SquadScene(int soldiers, bool enemies) {
        resources_ = bench::UseGameContent(engine_);
        resources_->LoadTemplate("templates/soldier")->FindComponent<game::Soldier>()->Hp =
            kEndless;
        resources_->LoadScene(engine_.scene(), "scenes/game");
        engine_.Step();  // starts: the road is laid, the squad takes its formation
        // An endless road: no finish line to end the run.
        for (auto* chunk : game::RoadManager::Instance()->transform().children()) {
            engine_.scene().Remove(chunk->object());
        }
        squad_ = game::Squad::Instance();
        squad_->AddSoldiers(soldiers - static_cast<int>(squad_->GetSoldiers().size()));
        if (enemies) {
            AddEnemies();
        }
        engine_.Step();
    }

    void Play(double warmUpSeconds) {
        game::GameManager::Instance()->Play();
        engine_.StepSeconds(warmUpSeconds);
    }

    platform::Engine& engine() { return engine_; }
    game::Squad& squad() { return *squad_; }

private:
    void AddEnemies() {
        platform::SceneObject& original = *resources_->LoadTemplate("templates/enemy");
        platform::Transform& carrier = *squad_->transform().parent();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-4.0f, 4.0f);
        std::uniform_real_distribution<float> z(4.0f, 24.0f);
        for (int i = 0; i < kEnemies; ++i) {
            auto& copy = engine_.scene().Instantiate(original, &carrier);
            copy.transform().SetLocalPosition({x(random), 0.0f, z(random)});
            copy.FindComponent<game::Enemy>()->Hp = kEndless;
        }
    }

    platform::Engine engine_;
    std::shared_ptr<platform::ContentResources> resources_;
    game::Squad* squad_ = nullptr;
};

// One frame of the run, averaged over 2 seconds of play (longer than a gun's interval). The
// soldiers were all armed at once; 12 seconds of shooting first spread their shots out, as
// each interval draws its own extra 0.5 to 1 s. Bullets in flight and shots per frame are
// reported as counters.
void BM_SquadFrame(benchmark::State& state) {
    SquadScene scene(static_cast<int>(state.range(0)), true);
    scene.Play(12.0);
    auto& engine = scene.engine();
    const auto firedBefore = game::Gun::TotalFired();
    for (auto _ : state) {
        engine.Step();
    }
    state.counters["soldiers"] = static_cast<double>(scene.squad().GetSoldiers().size());
    state.counters["bullets"] =
        static_cast<double>(engine.scene().FindComponents<game::Bullet>().size());
    state.counters["shots/frame"] = static_cast<double>(game::Gun::TotalFired() - firedBefore) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_SquadFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// The same run with no enemy about: no targets, no shots. What is left is the soldiers' own
// frame: running, the carrier's move, colliders, posing, aiming at the resting aim point.
void BM_SquadFrameWithoutEnemies(benchmark::State& state) {
    SquadScene scene(static_cast<int>(state.range(0)), false);
    scene.Play(1.0);
    for (auto _ : state) {
        scene.engine().Step();
    }
}
BENCHMARK(BM_SquadFrameWithoutEnemies)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Re-laying 1,000 running soldiers out (each cancels its move and starts a new one).
void BM_ApplyFormationToSquad(benchmark::State& state) {
    SquadScene scene(1000, false);
    scene.Play(0.1);
    auto& engine = scene.engine();
    bool triangle = false;
    for (auto _ : state) {
        state.PauseTiming();
        engine.Step();  // the previous round's moves run a frame, cancelled ones are dropped
        state.ResumeTiming();
        if ((triangle = !triangle)) {
            scene.squad().ApplyTriangleFormation();
        } else {
            scene.squad().ApplySquareFormation();
        }
    }
}
BENCHMARK(BM_ApplyFormationToSquad)->Unit(benchmark::kMicrosecond);

void BM_GetSoldiers(benchmark::State& state) {
    SquadScene scene(1000, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.squad().GetSoldiers());
    }
}
BENCHMARK(BM_GetSoldiers)->Unit(benchmark::kMicrosecond);

}  // namespace

// The target choice alone: one soldier's search over 50 enemies (a 1,000-soldier frame makes
// 1,000 of these, and the 50 enemies 50 searches over 1,000 soldiers).
void BM_NearestOfFifty(benchmark::State& state) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::vector<glm::vec3> positions(50);
    for (auto& p : positions) {
        p = {coordinate(random), 0.0f, coordinate(random)};
    }
    game::PackedPositions packed;
    packed.Assign(positions);  // as the squad does once a frame for every search
    glm::vec3 from{0.0f};
    for (auto _ : state) {
        from.x = -from.x + 0.25f;  // a new question each time
        benchmark::DoNotOptimize(game::NearestIndex(packed, from));
    }
}
BENCHMARK(BM_NearestOfFifty);

// Every soldier's target choice of one frame of the crowd benchmark's scene (bench_crowd): 10,000
// soldiers in the triangle formation, 50 enemies chasing them, the places taken after the
// warm-up; one search at a time or all together.
namespace {

struct CrowdPlaces {
    std::vector<glm::vec3> soldiers;
    game::PackedPositions enemies;
};

const CrowdPlaces& Crowd() {
    static const CrowdPlaces places = [] {
        bench::CrowdScene scene(std::filesystem::path(SQUADRUSH_SOURCE_DIR) / "content", 10000);
        scene.WarmUp(4.0);
        game::Squad& squad = *game::Squad::Instance();
        CrowdPlaces p;
        p.soldiers = squad.SoldierSightings().positions;
        p.enemies = squad.EnemySightings().packed;
        return p;
    }();
    return places;
}

void BM_TargetsOneByOne(benchmark::State& state) {
    const CrowdPlaces& crowd = Crowd();
    std::vector<std::int32_t> picks(crowd.soldiers.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.soldiers.size(); ++i) {
            picks[i] =
                static_cast<std::int32_t>(*game::NearestIndex(crowd.enemies, crowd.soldiers[i]));
        }
        benchmark::DoNotOptimize(picks.data());
    }
}
BENCHMARK(BM_TargetsOneByOne)->Unit(benchmark::kMicrosecond);

void BM_TargetsTogether(benchmark::State& state) {
    const CrowdPlaces& crowd = Crowd();
    game::NearestForEach search;
    std::vector<std::int32_t> picks;
    for (auto _ : state) {
        search.Search(crowd.enemies, crowd.soldiers, picks, state.range(0));
        benchmark::DoNotOptimize(picks.data());
    }
}
BENCHMARK(BM_TargetsTogether)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
