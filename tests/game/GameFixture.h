#pragma once
// A game scene built in code: the controller, the road builder with a start piece, and the
// squad under its carrier. Real engine, fixed 60 Hz clock, in-memory preferences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/encounters/Enemy.h"
#include "game/flow/CacheManager.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "game/level/RoadManager.h"
#include "game/squad/Squad.h"
#include "platform/content/Preferences.h"
#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"

namespace game_test {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        engine.Service<platform::Preferences>();
        engine.Service<platform::Resources>();
        engine.log().SetConsole(false);
        log.Attach(engine.log());
        startPiece = &MakeChunk("Start", 20.0f);
    }

    // A road chunk template of the given length in the template store.
    game::RoadChunk& MakeChunk(const std::string& name, float length) {
        auto& root = engine.templates().CreateUnbuilt(name);
        auto& chunk = root.Add<game::RoadChunk>();
        chunk.length = length;
        return chunk;
    }

    std::shared_ptr<game::LevelSequence> MakeSequence(std::vector<game::RoadChunk*> chunks) {
        auto sequence = std::make_shared<game::LevelSequence>();
        for (auto* c : chunks) {
            sequence->chunks.push_back(platform::MakeRef(*c));
        }
        return sequence;
    }

    // Builds the scene; the controller's start (and so the road) runs on the first Step.
    void BuildScene(std::vector<std::shared_ptr<game::LevelSequence>> sequences) {
        auto& s = engine.scene();
        auto& managerObject = s.CreateUnbuilt("GameManager");
        manager = &managerObject.Add<game::GameManager>();
        auto& roadObject = s.CreateUnbuilt("Road");
        road = &roadObject.Add<game::RoadManager>();
        road->initialChunk = platform::MakeRef(*startPiece);
        road->levelSequences = std::move(sequences);
        auto& carrier = s.CreateUnbuilt("Carrier");
        auto& squadObject = s.CreateUnbuilt("Squad", &carrier.transform());
        squad = &squadObject.Add<game::Squad>();
        s.CompleteBuild(managerObject);
        s.CompleteBuild(roadObject);
        s.CompleteBuild(carrier);
    }

    // The z of every laid chunk, in child order.
    std::vector<float> ChunkZs() const {
        std::vector<float> zs;
        for (auto* child : road->transform().children()) {
            zs.push_back(child->position().z);
        }
        return zs;
    }

    platform::Engine engine;
    platform::LogCapture log;
    game::RoadChunk* startPiece = nullptr;
    game::GameManager* manager = nullptr;
    game::RoadManager* road = nullptr;
    game::Squad* squad = nullptr;
};

}  // namespace game_test
