// Laying the road: placement, the choice of sequence, clearing, retrying, generating.
#include "game/GameFixture.h"
#include "game/level/FinishChunk.h"

using game::LevelSequence;

namespace {

class RoadManagerTest : public game_test::GameFixture {
protected:
    // The chunk templates are created while the caller's arguments are evaluated, so they exist
    // before the scene that uses them.
    void Build(std::vector<std::shared_ptr<LevelSequence>> sequences) {
        BuildScene(std::move(sequences));
        engine.Step();  // the controller's start lays the stored level (0)
    }
    // Which sequence a build laid, told by the name of its first chunk after the start piece.
    std::string LaidSequence() const {
        // Child 0 is the start piece, and an empty name means that nothing follows it. This holds
        // after SpawnLevel but not after RetryLevel, which lays no start piece. It also needs the
        // old chunks to leave the child list at once, or index 1 would still name the previous
        // level.
        const auto& kids = road->transform().children();
        return kids.size() > 1 ? kids[1]->object().name() : "";
    }
};

// A position is the middle of a chunk, so neighbours lie half of each length apart. The start
// piece reaches to 10: 10 + 20 = 30 for the first, then 30 + 20 + 30 = 80 for the second. The
// finish line is the position of the last chunk, not its far edge at 110, and the chunk list
// leaves the start piece out.
TEST_F(RoadManagerTest, ChunksMeetEdgeToEdgeAfterTheStartPiece) {
    Build({MakeSequence({&MakeChunk("Forty", 40), &MakeChunk("Sixty", 60)})});
    EXPECT_EQ(ChunkZs(), (std::vector<float>{0, 30, 80}));
    EXPECT_EQ(road->GetFinishLinePosition(), glm::vec3(0, 0, 80));
    EXPECT_EQ(road->LevelChunks().size(), 2u);

    road->RetryLevel();  // whole lengths from z 0, no start piece; the finish stays
    EXPECT_EQ(ChunkZs(), (std::vector<float>{0, 40}));
    EXPECT_EQ(road->GetFinishLineZ(), 80.0f);
}

// With no chunk to take it from, the finish line falls back to the origin.
TEST_F(RoadManagerTest, AnEmptySequenceLaysTheStartPieceOnly) {
    Build({MakeSequence({})});
    EXPECT_EQ(ChunkZs(), (std::vector<float>{0}));
    EXPECT_TRUE(road->LevelChunks().empty());
    EXPECT_EQ(road->GetFinishLinePosition(), glm::vec3(0));
}

// The error is logged once and the build goes on, so the squad still has ground to stand on.
TEST_F(RoadManagerTest, NoSequencesAtAllIsAnErrorThatLaysTheStartPiece) {
    Build({});
    EXPECT_EQ(ChunkZs(), (std::vector<float>{0}));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("RoadManager"));
}

// The level is an index into the list while it is below the count, here 0 to 2; from 3 on the
// sequence is drawn. Wrapping round would fail here, since 57 % 3 is 0 and would lay A each time.
// If the draws are even and independent, forty of them miss one of the three about 3 times in ten
// million runs.
TEST_F(RoadManagerTest, AuthoredLevelsPlayInListOrderAndLaterOnesAtRandom) {
    auto a = MakeSequence({&MakeChunk("A", 10)});
    auto b = MakeSequence({&MakeChunk("B", 10)});
    auto c = MakeSequence({&MakeChunk("C", 10)});
    Build({a, b, c});
    const std::vector<std::string> expected = {"A", "B", "C"};
    for (int level = 0; level < 3; ++level) {
        road->SpawnLevel(level);
        EXPECT_EQ(LaidSequence(), expected[static_cast<std::size_t>(level)]);
    }
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        road->SpawnLevel(57);
        drawn.insert(LaidSequence());
        engine.Step();
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"A", "B", "C"}));
}

// The opening build of level 0 laid A as well, so it is the warning that shows the negative level
// was noticed.
TEST_F(RoadManagerTest, ANegativeLevelPlaysLevelZeroWithAWarning) {
    auto a = MakeSequence({&MakeChunk("A", 10)});
    auto b = MakeSequence({&MakeChunk("B", 10)});
    Build({a, b});
    road->SpawnLevel(-3);
    EXPECT_EQ(LaidSequence(), "A");
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

// The count is 5 for the start piece and four chunks, and it must be 0 before any frame passes,
// because a new level may be laid in the same frame. Clearing by a rising index while the list
// shrinks would take three of the five and leave two.
TEST_F(RoadManagerTest, ClearLevelEmptiesTheRoadWithinTheFrame) {
    Build({MakeSequence(
        {&MakeChunk("A", 10), &MakeChunk("B", 10), &MakeChunk("C", 10), &MakeChunk("D", 10)})});
    ASSERT_EQ(road->transform().ChildCount(), 5);
    road->ClearLevel();
    EXPECT_EQ(road->transform().ChildCount(), 0);
    road->ClearLevel();  // nothing left: nothing happens
    engine.Step();
    EXPECT_EQ(engine.scene().FindObject("Road")->transform().ChildCount(), 0);
}

// Chunks before the hole stay, with A at 10 + 5 = 15, and B after it is not laid. The hole is
// reported rather than skipped.
TEST_F(RoadManagerTest, AMissingTemplateStopsTheBuildWhereItIs) {
    auto sequence = MakeSequence({&MakeChunk("A", 10)});
    sequence->chunks.emplace_back();  // a hole in the list
    sequence->chunks.push_back(platform::MakeRef(MakeChunk("B", 10)));
    Build({sequence});
    EXPECT_EQ(ChunkZs(), (std::vector<float>{0, 15}));
    EXPECT_TRUE(log.Contains("missing reference"));
}

// Generation reads templates from the resources and fills a sequence; it needs no road and no
// scene, so none is built.
class GenerateLevelTest : public game_test::GameFixture {
protected:
    // The folder is fixed, so a test must set levelNumber to 3 to find these chunks. A finish is
    // known by its FinishChunk component; its name plays no part in the choice.
    void AddToFolder(const std::string& name, bool finish) {
        auto& chunk = MakeChunk(name, 10);
        if (finish) {
            chunk.object().Add<game::FinishChunk>();
        }
        engine.Service<platform::Resources>().AddTemplate("Levels/Level3/" + name, chunk.object());
    }
    // Follows every reference, so the sequence must have no holes.
    std::vector<std::string> Names(const LevelSequence& s) {
        std::vector<std::string> names;
        for (const auto& c : s.chunks) {
            names.push_back(c->object().name());
        }
        return names;
    }
    LevelSequence sequence;
};

// Ten draws from four chunks must repeat some. The finish is kept out of the draw and added once
// at the end, so the size is 10 + 1 = 11.
TEST_F(GenerateLevelTest, DrawsOrdinaryChunksAndPutsTheFinishLast) {
    for (std::string name : {"A", "B", "C", "D"}) {
        AddToFolder(name, false);
    }
    AddToFolder("Finish", true);
    sequence.levelNumber = 3;
    sequence.chunkNumber = 10;
    sequence.GenerateLevel();
    auto names = Names(sequence);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.back(), "Finish");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Finish"), 1);
    EXPECT_TRUE(log.Contains("Level Generated!"));
}

// chunkNumber keeps its default here, which the expected size shows to be 10.
TEST_F(GenerateLevelTest, WithoutAFinishChunkItDrawsExactlyChunkNumber) {
    AddToFolder("A", false);
    AddToFolder("B", false);
    sequence.levelNumber = 3;
    sequence.GenerateLevel();
    EXPECT_EQ(sequence.chunks.size(), 10u);
}

// With the finish set aside there is nothing to draw from, and drawing until an ordinary chunk
// came up would never end. The old list is emptied even so, so a failed generation leaves no stale
// level behind.
TEST_F(GenerateLevelTest, AFolderWithOnlyAFinishChunkIsAnErrorNotAnEndlessDraw) {
    AddToFolder("Finish", true);
    sequence.levelNumber = 3;
    sequence.chunks.push_back(platform::MakeRef(MakeChunk("Old", 5)));
    sequence.GenerateLevel();
    EXPECT_TRUE(sequence.chunks.empty());
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_FALSE(log.Contains("Level Generated!"));
}

}  // namespace
