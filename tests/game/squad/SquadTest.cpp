// The squad: formations by count, growing and shrinking, merging, and the finish sequence.
#include <set>

#include "game/SquadFixture.h"
#include "platform/render/TextMesh.h"

using game::EFormationType;
using game::GameState;

namespace {

// Each test builds a squad of a chosen size and steps once so that it comes alive. Watch then
// records what the squad publishes, one entry per publication, so a test can tell a single update
// from several.
class SquadTest : public game_test::SquadFixture {
protected:
    // Call it after the setup whose publications should not count. A second call in one test would
    // add a second pair of subscriptions beside the first, which stay in keep, and every later
    // change would be recorded twice.
    void Watch() {
        formations.clear();
        lists.clear();
        keep.push_back(manager->FormationSubject().Subscribe(
            [this](const EFormationType& f) { formations.push_back(f); }));
        keep.push_back(manager->SoldiersSubject().Subscribe(
            [this](const game::SoldierList& l) { lists.push_back(l.size()); }));
        formations.clear();  // both streams replay their latest value
        lists.clear();
    }
    // Soldiers older than their first second, standing in their slots.
    void Settle() { Run(1.1); }
    // A merged soldier differs from a small one only by its class here, so the cast decides.
    // Soldiers() holds the living, so a big one that has exploded is not counted.
    int BigCount() const {
        int big = 0;
        for (auto* s : Soldiers()) {
            big += dynamic_cast<game::BigSoldier*>(s) != nullptr ? 1 : 0;
        }
        return big;
    }

    std::vector<EFormationType> formations;
    std::vector<std::size_t> lists;
    // Declared last and so destroyed first: the subscriptions are let go while the two vectors
    // their callbacks write to still exist.
    std::vector<std::shared_ptr<void>> keep;
};

// The column count is the soldier count halved, rounded down and held between 1 and 4: 1 / 2 = 0
// becomes 1, 5 / 2 = 2, and 12 / 2 = 6 becomes 4.
TEST_F(SquadTest, TheSquareUsesHalfTheCountAsColumnsFromOneToFour) {
    const std::vector<std::pair<int, int>> columnsByCount = {{1, 1}, {3, 1}, {4, 2}, {5, 2},
                                                             {6, 3}, {7, 3}, {8, 4}, {12, 4}};
    for (auto [count, columns] : columnsByCount) {
        SCOPED_TRACE(count);
        BuildSquad(count);
        engine.Step();
        Settle();
        // Distinct x values stand for columns. The floats are compared exactly, so soldiers of one
        // column must share the very same x, and they must have finished moving into their slots.
        std::set<float> xs;
        for (auto* s : Soldiers()) {
            xs.insert(s->transform().localPosition().x);
        }
        EXPECT_EQ(static_cast<int>(xs.size()), columns);
        // Empties the scene so that the next count starts without the previous squad.
        engine.scene().RemoveAllForLoad();
    }
}

TEST_F(SquadTest, NewSoldiersAreNamedBySiblingIndexStartedAndLaidOut) {
    BuildSquad(7);
    engine.Step();
    Watch();
    manager->AddSoldiers(14);
    EXPECT_EQ(Soldiers().size(), 21u);
    EXPECT_EQ(ChildNames()[7], "Soldier_7");
    EXPECT_EQ(ChildNames()[20], "Soldier_20");
    EXPECT_EQ(formations, std::vector<EFormationType>{EFormationType::SQUARE});
    // One entry for 14 new soldiers: the list is published once for the whole batch, not once per
    // soldier.
    EXPECT_EQ(lists, std::vector<std::size_t>{21});
    const game::Soldier& added = SoldierAt(20);
    EXPECT_EQ(added.Animator->GetInteger("State"), 1);
    // The animation speed is the running speed divided by 5, so the squad's 8 units a second give
    // 1.6.
    EXPECT_FLOAT_EQ(added.Animator->GetFloat("RunSpeed"), 8.0f / 5.0f);
    Settle();
    // 21 soldiers, 4 columns: soldier 20 is in row 20 / 4 = 5, i.e. 3 rows ahead.
    EXPECT_EQ(added.transform().localPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
}

TEST_F(SquadTest, AddingZeroStillReappliesAndPublishes) {
    BuildSquad(5);
    engine.Step();
    // Chosen before Watch so that this change is not recorded. It is also not the default square,
    // which shows that adding zero applies the current formation again instead of resetting it.
    manager->SetFormation(EFormationType::TRIANGLE);
    Watch();
    manager->AddSoldiers(0);
    EXPECT_EQ(Soldiers().size(), 5u);
    EXPECT_EQ(formations, std::vector<EFormationType>{EFormationType::TRIANGLE});
    EXPECT_EQ(lists, std::vector<std::size_t>{5});
}

TEST_F(SquadTest, RemovalTakesTheOldestFirstAndReportsGameOverOnTheLast) {
    BuildSquad(3);
    engine.Step();
    Settle();
    game::Soldier* first = &SoldierAt(0);
    manager->AddSoldiers(-1);
    // The pointer can still be read: an exploded soldier leaves the squad's children at once, but
    // its body stays in the scene for about three seconds.
    EXPECT_TRUE(first->IsDead());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Soldier_1", "Soldier_2"}));
    EXPECT_EQ(manager->GameState(), GameState::MENU);

    // Asking for more than the squad has is allowed: the passes beyond the two living soldiers
    // find nobody.
    manager->AddSoldiers(-5);  // two die, the last one's pass reports game over
    EXPECT_TRUE(Soldiers().empty());
    EXPECT_EQ(manager->GameState(), GameState::GAMEOVER);
}

TEST_F(SquadTest, ASoldierInItsFirstSecondBlocksEveryRemovalPass) {
    // Starting from nobody makes all three soldiers younger than a second, so neither of the two
    // passes can kill one and the count stays at 3.
    BuildSquad(0);
    engine.Step();
    manager->AddSoldiers(3);
    manager->AddSoldiers(-2);
    EXPECT_EQ(Soldiers().size(), 3u);
}

TEST_F(SquadTest, RemovingALoneBigSoldierLeavesASmallOneAndStillReportsGameOver) {
    BuildSquad(2);
    engine.Step();
    Settle();
    manager->Merge();
    Run(0.6);
    ASSERT_EQ(BigCount(), 1);
    manager->AddSoldiers(-1);
    ASSERT_EQ(Soldiers().size(), 1u);
    EXPECT_EQ(BigCount(), 0);
    // Game over is reported although one soldier is left. The report comes from the removal pass;
    // a big soldier that explodes in any other way leaves the state alone. So game over does not
    // imply an empty list.
    EXPECT_EQ(manager->GameState(), GameState::GAMEOVER);
}

TEST_F(SquadTest, MergingSevenMakesThreeBigSoldiersAndLeavesTheSeventh) {
    BuildSquad(7);
    engine.Step();
    Settle();
    game::Soldier* seventh = &SoldierAt(6);
    Watch();
    manager->Merge();
    Run(0.4);
    EXPECT_EQ(Soldiers().size(), 7u);  // gathering
    Run(0.2);
    const auto list = Soldiers();
    ASSERT_EQ(list.size(), 4u);
    // 7 / 2 = 3 pairs use up the first six. The seventh moves to the front and keeps its old name,
    // while the big ones are added behind it and named by their new sibling indices, 1 to 3.
    EXPECT_EQ(list[0], seventh);
    EXPECT_EQ(BigCount(), 3);
    EXPECT_EQ(ChildNames(),
              (std::vector<std::string>{"Soldier_6", "Soldier_1", "Soldier_2", "Soldier_3"}));
    EXPECT_EQ(lists.back(), 4u);
    EXPECT_EQ(formations, std::vector<EFormationType>{EFormationType::SQUARE});
}

TEST_F(SquadTest, MergingFewerThanTwoOnlyRepublishes) {
    BuildSquad(1);
    engine.Step();
    Settle();
    Watch();
    manager->Merge();
    Run(0.6);
    EXPECT_EQ(Soldiers().size(), 1u);
    EXPECT_EQ(BigCount(), 0);
    EXPECT_EQ(formations.size(), 1u);
    EXPECT_EQ(lists, std::vector<std::size_t>{1});
}

TEST_F(SquadTest, AMergeAskedForDuringTheWaitIsRefused) {
    BuildSquad(4);
    engine.Step();
    Settle();
    manager->Merge();
    Run(0.2);
    EXPECT_TRUE(squad->IsMerging());
    manager->Merge();
    Run(1.0);
    EXPECT_FALSE(squad->IsMerging());
    // A second merge, had it been accepted, would have joined the two big soldiers into one, as
    // the merge below does. Two left shows that the request was dropped, not queued.
    EXPECT_EQ(Soldiers().size(), 2u);
    EXPECT_EQ(BigCount(), 2);
    manager->Merge();  // accepted again once the first is done
    Run(0.6);
    EXPECT_EQ(BigCount(), 1);
}

TEST_F(SquadTest, AYoungSoldierSurvivesTheMergeYetItsPairYieldsABigSoldier) {
    BuildSquad(1);
    engine.Step();
    Settle();
    manager->AddSoldiers(1);  // invincible for its first second
    manager->Merge();
    Run(0.6);
    const auto list = Soldiers();
    // The pair still yields its one big soldier, but the young half cannot be killed, so the squad
    // has two soldiers afterwards instead of one.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dynamic_cast<game::BigSoldier*>(list[0]), nullptr);  // the survivor
    EXPECT_NE(dynamic_cast<game::BigSoldier*>(list[1]), nullptr);
}

TEST_F(SquadTest, ASoldierKilledDuringTheWaitStillCountsForAPair) {
    BuildSquad(3);
    engine.Step();
    Settle();
    manager->Merge();
    Run(0.2);
    game::Soldier& victim = SoldierAt(0);
    victim.Explode(true);
    // Taken while the body still exists. The merge destroys the object, after which the victim
    // reference must not be used, but this one can still be asked whether the object is there.
    auto body = victim.object().ref();
    Run(0.4);
    EXPECT_FALSE(body.IsPresent());  // removed at once by the merge, not 3 s later
    EXPECT_EQ(Soldiers().size(), 2u);
    EXPECT_EQ(BigCount(), 1);
}

TEST_F(SquadTest, TheFinishSequenceRunsOnTurnsRoundAndStartsTheFight) {
    BuildSquad(4);
    auto& carrier = *squad->transform().parent();
    // The carrier starts off centre, at x 1.2, so the final x of 0.5 checked below cannot simply
    // be the squad's own x carried over.
    carrier.SetPosition({1.2f, 0.0f, 240.0f});
    auto& line = engine.scene().CreateObject("FinishLine");
    line.SetLayer(game_test::kFinishLayer);
    line.transform().SetPosition({0.0f, 0.0f, 250.0f});
    auto& trigger = line.Add<platform::Collider>();
    trigger.SetSize({10.0f, 2.0f, 0.2f});
    trigger.SetTrigger(true);
    engine.Step();
    manager->Play();
    EnableTrace();

    while (manager->GameState() == GameState::GAME) {
        engine.Step();
    }
    ASSERT_EQ(manager->GameState(), GameState::FINAL_RUN);
    // The final position lies 10 units beyond the place where the finish was noticed, so
    // subtracting 10 gives that place back. The tolerance of 0.2 leaves room for one frame's
    // travel, 8 / 60 = 0.13.
    const float crossedAt = squad->FinalPosition().z - 10.0f;
    EXPECT_NEAR(crossedAt, 249.0f, 0.2f);  // within 1 unit of the line, at 8 units a second
    EXPECT_EQ(squad->FinalPosition().x, 0.5f);
    EXPECT_EQ(squad->FinalPosition().y, 0.0f);
    ASSERT_GE(TraceEvents("formation").size(), 1u);
    EXPECT_EQ(TraceEvents("formation").back()["formation"], "SQUARE");

    long frames = 0;
    while (squad->transform().position().z < squad->FinalPosition().z) {
        ASSERT_EQ(manager->GameState(), GameState::FINAL_RUN);
        engine.Step();
        ++frames;
    }
    // 10 units at 8 a second take 1.25 s, or 75 frames. The sideways shift from x 1.2 to 0.5
    // lengthens the path only to about 10.02 units, well within the tolerance.
    EXPECT_NEAR(frames, 10.0 / 8.0 * 60.0, 2.0);  // straight on at the squad's speed
    // Compared exactly: the last step must end on the final position and not run past it. The
    // state changes only in the following frame.
    EXPECT_EQ(squad->transform().position(), squad->FinalPosition());
    EXPECT_EQ(manager->GameState(), GameState::FINAL_RUN);

    // Placed 12 units back towards negative z, the way the squad faces once it has turned round.
    auto& enemy = AddEnemy(squad->FinalPosition() - glm::vec3(0.0f, 0.0f, 12.0f));
    engine.Step();  // the first frame that finds the squad at its final position
    EXPECT_EQ(manager->GameState(), GameState::FINAL_FIGHT);
    EXPECT_FALSE(squad->IsRunning());
    EXPECT_EQ(SoldierAt(0).Animator->GetInteger("State"), 0);
    EXPECT_NEAR(squad->transform().forward().z, -1.0f, 1e-5f);
    ASSERT_EQ(squad->DetectedEnemies().size(), 1u);  // searched in that same frame
    EXPECT_EQ(squad->DetectedEnemies()[0].Get(), &enemy.object());
    const auto arrived = TraceEvents("final_position");
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_FLOAT_EQ(arrived[0]["position"][0].get<float>(), 0.5f);
}

TEST_F(SquadTest, TheSquadCarriesItsSoldiersForwardOnlyDuringTheRun) {
    BuildSquad(2);
    engine.Step();
    auto& carrier = *squad->transform().parent();
    Run(1.0);
    EXPECT_EQ(carrier.position().z, 0.0f);  // menu: standing
    manager->Play();
    Run(1.0);
    // The tolerance is one frame's travel plus rounding, since the run may start a frame late. The
    // carrier does the moving, and the squad stays at its local origin.
    EXPECT_NEAR(carrier.position().z, 8.0f, 8.0f / 60.0f + 1e-4f);
    EXPECT_EQ(squad->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(squad->IsRunning());
    manager->GameOver();
    const float stopped = carrier.position().z;
    Run(0.5);
    EXPECT_EQ(carrier.position().z, stopped);
}

// The soldiers' list enemies search is kept between frames; it must still match GetSoldiers,
// in order and at the current world positions, after every kind of change.
// The squad keeps its list of living soldiers from frame to frame: both the list and what the
// enemies see must still match a walk over the children after every kind of change.
TEST_F(SquadTest, TheSoldierListAndWhatEnemiesSeeFollowEveryChangeOfTheSquad) {
    BuildSquad(5);
    engine.Step();
    Settle();
    // Rebuilds the expected list from the children, in sibling order and with at least one hit
    // point, then compares the kept data with it index by index. Targets, positions and packed
    // coordinates must stay parallel, because a search answers with an index.
    const auto expectSeen = [&](const char* after) {
        SCOPED_TRACE(after);
        std::vector<game::Soldier*> living;
        for (platform::Transform* child : squad->transform().children()) {
            auto* soldier = child->object().FindComponent<game::Soldier>();
            if (soldier != nullptr && soldier->CurrentHp() >= 1) {
                living.push_back(soldier);
            }
        }
        EXPECT_EQ(squad->GetSoldiers(), living);
        const auto& seen = squad->SoldierSightings();
        ASSERT_EQ(seen.targets.size(), living.size());
        ASSERT_EQ(seen.packed.size(), living.size());
        for (std::size_t i = 0; i < living.size(); ++i) {
            EXPECT_EQ(seen.targets[i], living[i]);
            EXPECT_EQ(seen.positions[i], living[i]->transform().position());
            EXPECT_EQ(seen.packed.z()[i], seen.positions[i].z);
        }
    };
    expectSeen("start");
    // No step follows, so positions kept from an earlier call would be out of date: moving a
    // parent must refresh them even though no soldier changed.
    squad->transform().parent()->SetPosition({1.0f, 0.0f, 7.0f});
    expectSeen("the carrier moved in the same frame");
    manager->AddSoldiers(2);
    expectSeen("two added");
    engine.Step();
    SoldierAt(6).transform().SetSiblingIndex(0);
    expectSeen("reordered");
    // The two added soldiers must outlive their first second, or the deaths below could fall on an
    // invincible one and change nothing.
    Settle();
    manager->AddSoldiers(-1);
    expectSeen("the oldest exploded");
    SoldierAt(1).InstantDeath();
    expectSeen("one died at once");
    // Removes the object without any death, so the list must notice a soldier that disappears
    // without being hit or exploded.
    engine.scene().RemoveNow(SoldierAt(0).object());
    expectSeen("one removed");
    engine.Step();
    expectSeen("next frame");
}

}  // namespace

TEST_F(SquadTest, TheCountShowsEveryChangeInTheFrameItHappens) {
    BuildSquad(5);
    auto& count = engine.scene().CreateObject("Count").Add<platform::TextMesh>();
    squad->squadAmountText = platform::MakeRef(count);
    engine.Step();
    Settle();
    // A merge ends in a routine after the frame's updates; gates and deaths happen before.
    manager->Merge();
    // 45 frames are 0.75 s, enough to cover the gathering, the merge itself and some frames after
    // it. Five soldiers make two big ones and leave one over, hence the final 3.
    for (int frame = 0; frame < 45; ++frame) {
        engine.Step();
        ASSERT_EQ(count.text, std::to_string(Soldiers().size())) << "frame " << frame;
    }
    EXPECT_EQ(count.text, "3");
}
