// Road encounters at scale: a running squad of 1,000 soldiers on a road with 200 gates and 200
// obstacles (walls, saws, barrels) against the same squad on an empty road, built from the
// shipped content; one whole frame each. Also what taking one gate costs with 1,000 soldiers.
//
// Budget: the frame with the encounters within 10 % of the frame on the empty road.
//
// The encounters stand as a level spreads them, one gate and one obstacle every 21 units over
// the 4,200 units from 120 behind the squad's start, so the squad's column (about 225 units
// long) stands among a dozen of each. The gates stand across the road in the squad's way, the
// obstacles beside its four lanes (walls and barrels at x ±4.2, saws patrolling x 3.2 to 4.5
// on either side), so both runs keep their 1,000 soldiers. The gates the column stands in at the
// start are taken in the warm-up, and none is reached during the measured frames: the frame
// measures what the encounters cost while present (the saws' patrol and spin, their colliders
// and the gates' beside the soldiers' in the physics). Taking a gate makes the squad lay its
// soldiers out again (its formation's cost, not the gate's), measured apart in BM_GateTaken.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/encounters/CircularSaw.h"
#include "game/encounters/Door.h"
#include "game/encounters/DoubleDoor.h"
#include "game/encounters/ExplosiveObstacle.h"
#include "game/encounters/MeshDestroy.h"
#include "game/encounters/Wall.h"
#include "game/flow/GameManager.h"
#include "game/level/FinishChunk.h"
#include "game/level/RoadManager.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "support/GameContent.h"

namespace {

constexpr int kSoldiers = 1000;
constexpr int kGates = 200;
constexpr int kObstacles = 200;
constexpr float kFromZ = -120.0f;
constexpr float kToZ = 4080.0f;
// The stretch the column's front runs through during the measured frames: no gate there.
constexpr float kQuietFromZ = 110.0f;
constexpr float kQuietToZ = 220.0f;

class RoadScene {
public:
    // `encounters`: 1 the gates, 2 the obstacles, 3 both.
    explicit RoadScene(int encounters) {
        resources_ = bench::UseGameContent(engine_);
        resources_->LoadScene(engine_.scene(), "scenes/game");
        engine_.Step();
        // An endless road: the finish far away, out of the run's reach (the screens look for
        // it to show the progress, every frame until they find one), the other chunks gone.
        for (auto* chunk : game::RoadManager::Instance()->transform().children()) {
            if (chunk->object().FindComponent<game::FinishChunk>() != nullptr) {
                chunk->SetPosition({0.0f, 0.0f, 100000.0f});
            } else {
                engine_.scene().Remove(chunk->object());
            }
        }
        squad_ = game::Squad::Instance();
        squad_->AddSoldiers(kSoldiers - static_cast<int>(squad_->GetSoldiers().size()));
        if (encounters != 0) {
            AddEncounters(encounters);
        }
        engine_.Step();
    }

    void Play(double warmUpSeconds) {
        game::GameManager::Instance()->Play();
        engine_.StepSeconds(warmUpSeconds);
    }
    // Runs on until no soldier is still moving to its place (the layout a gate taken in the
    // warm-up started), at most `limitSeconds` more; whether they all got there.
    bool SettleSoldiers(double limitSeconds) {
        auto moving = [this] {
            const auto soldiers = squad_->GetSoldiers();
            return std::any_of(soldiers.begin(), soldiers.end(), [this](game::Soldier* soldier) {
                return engine_.scene().tweens().CountFor(soldier->object()) != 0;
            });
        };
        for (double waited = 0.0; moving(); waited += engine_.scene().time().deltaTime) {
            if (waited > limitSeconds) {
                return false;
            }
            engine_.Step();
        }
        return true;
    }

    platform::Engine& engine() { return engine_; }
    game::Squad& squad() { return *squad_; }
    // A barrel as the content has it, standing at (x, 0, z).
    platform::SceneObject& Barrel(float x, float z) {
        return Place(Part("Barrels", "Barrel0"), x, z);
    }

private:
    // The object `child` of the road chunk template `chunk`, as a template to copy.
    platform::SceneObject& Part(const std::string& chunk, const std::string& child) {
        return resources_->LoadTemplate("templates/road/" + chunk)
            ->transform()
            .Find(child)
            ->object();
    }
    platform::SceneObject& Place(platform::SceneObject& original, float x, float z) {
        return engine_.scene().Instantiate(original, {x, 0.0f, z}, glm::quat(1, 0, 0, 0));
    }

    void AddEncounters(int which) {
        auto& door = Part("GateAdd", "Door");
        auto& doors = Part("GatesChoice", "Doors");
        auto& wall = Part("WallLeft", "Wall");
        auto& saw = Part("Saw", "Saw");
        auto& barrel = Part("Barrels", "Barrel0");
        const float gateStep = (kToZ - kFromZ) / kGates;
        for (int i = 0; i < kGates && (which & 1) != 0; ++i) {
            const float z = kFromZ + gateStep * static_cast<float>(i);
            if (z > kQuietFromZ && z < kQuietToZ) {
                continue;
            }
            if (i % 2 == 0) {
                Place(door, 0.0f, z).FindComponent<game::Door>()->Bonus = {game::BonusType::Add, 0};
            } else {
                auto& pair = *Place(doors, 0.0f, z).FindComponent<game::DoubleDoor>();
                pair.rightBonus = {game::BonusType::Multiply, 1};
                pair.leftBonus = {game::BonusType::Add, 0};
            }
        }
        const float obstacleStep = (kToZ - kFromZ) / kObstacles;
        for (int i = 0; i < kObstacles && (which & 2) != 0; ++i) {
            const float z = kFromZ + obstacleStep * (static_cast<float>(i) + 0.5f);
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            switch (i % 3) {
                case 0: {
                    auto& copy = *Place(wall, 4.2f * side, z).FindComponent<game::Wall>();
                    copy.Collider->SetSize({1.5f, 2.2f, 0.6f});
                    break;
                }
                case 1: {
                    auto& copy = *Place(saw, 3.8f * side, z).FindComponent<game::CircularSaw>();
                    copy.MinMaxX = side > 0 ? glm::vec2(3.2f, 4.5f) : glm::vec2(-4.5f, -3.2f);
                    break;
                }
                default:
                    Place(barrel, 4.2f * side, z);
                    break;
            }
        }
    }

    platform::Engine engine_;
    std::shared_ptr<platform::ContentResources> resources_;
    game::Squad* squad_ = nullptr;
};

// One frame of the run, over 10 seconds after a warm-up: 1.5 seconds, by when the gates the
// column stood in at the start are taken, then on until every soldier has reached the place
// those gates gave it (the layout's cost is BM_GateTaken's, not the road's).
void BM_RoadFrame(benchmark::State& state) {
    const int encounters = static_cast<int>(state.range(0));
    RoadScene scene(encounters);
    scene.Play(1.5);
    if (!scene.SettleSoldiers(3.0)) {
        state.SkipWithError("the soldiers were still moving to their places after the warm-up");
        return;
    }
    const auto doors = scene.engine().scene().FindComponents<game::Door>();
    auto live = [&] {
        return std::count_if(doors.begin(), doors.end(), [](auto* d) { return !d->IsTaken(); });
    };
    const auto liveBefore = live();
    // Each frame timed too: the median frame is what a player feels, and unlike the mean it
    // does not move when the shared machine takes the core away for a few frames.
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.engine().Step();
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p90_us"] = frames[frames.size() * 9 / 10];
    if (live() != liveBefore) {
        state.SkipWithError("a gate was taken during the measured frames");
    }
    state.counters["soldiers"] = static_cast<double>(scene.squad().GetSoldiers().size());
    state.counters["gates"] = static_cast<double>(doors.size());
}
BENCHMARK(BM_RoadFrame)
    ->ArgName("encounters")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// One frame of the run on the empty road while a barrel's worth of loose pieces per argument
// (its drum shattered as the content has it, 8 pieces) lies on the ground beside the column:
// what the pieces cost while they last. They are kept for the whole measurement.
void BM_RoadFrameWithPieces(benchmark::State& state) {
    RoadScene scene(0);
    scene.Play(1.5);
    platform::Scene& world = scene.engine().scene();
    auto& ground = world.CreateObject("Ground");
    ground.SetLayer(14);
    ground.transform().SetPosition({0.0f, -1.0f, 2000.0f});
    ground.Add<platform::Collider>().SetSize({11.0f, 2.0f, 4400.0f});
    const float z = scene.squad().transform().position().z;
    for (int i = 0; i < state.range(0); ++i) {
        auto& barrel = scene.Barrel(4.2f * (i % 2 == 0 ? 1.0f : -1.0f), z + 20.0f + 2.0f * i);
        auto& drum =
            *barrel.transform().Find("Body/Drum")->object().FindComponent<game::MeshDestroy>();
        drum.PieceLifetime = 0.0f;
        drum.DestroyMesh();
    }
    scene.engine().StepSeconds(0.5);
    for (auto _ : state) {
        scene.engine().Step();
    }
    state.counters["bodies"] =
        static_cast<double>(world.FindComponents<platform::RigidBody>().size());
}
BENCHMARK(BM_RoadFrameWithPieces)
    ->ArgName("barrels")
    ->Arg(0)
    ->Arg(3)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// One gate taken by the first of 1,000 running soldiers: the bonus worked out from the count,
// and the squad (with a change of 0) laying its soldiers out again.
void BM_GateTaken(benchmark::State& state) {
    RoadScene scene(0);
    scene.Play(0.1);
    auto& gate = scene.engine().scene().CreateObject("Gate");
    auto& door = gate.Add<game::Door>();
    door.Bonus = {game::BonusType::Multiply, 1};
    door.doorCollider = platform::MakeRef(gate.Add<platform::Collider>());
    for (auto _ : state) {
        state.PauseTiming();
        scene.engine().Step();  // the last round's moves run a frame, as between two gates
        state.ResumeTiming();
        door.AddSoldiers(0.0f);
    }
}
BENCHMARK(BM_GateTaken)->Unit(benchmark::kMicrosecond);

}  // namespace
