// The player's actions: keys in a window and script lines go through the same bindings.
#include <gtest/gtest.h>

#include "app/GameActions.h"
#include "app/SquadrushRun.h"
#include "app/WindowRunner.h"
#include "game/GameFixture.h"
#include "platform/engine/InputActions.h"

using namespace squadrush_test;

// Looks keys up directly, without a window or an engine. The result can be empty, so each found
// key is checked for both the action's name and its arguments: 1, 4 and 5 share one action and
// differ only in the formation passed.
TEST(KeyAction, KeysNameThePlayersActions) {
    struct Case {
        std::string key;
        std::string action;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"space", "play", {}},
        {"enter", "play", {}},
        {"1", "formation", {"SQUARE"}},
        {"4", "formation", {"TRIANGLE"}},
        {"5", "formation", {"SPLIT"}},
        {"m", "merge", {}},
        {"n", "next", {}},
        {"r", "retry", {}},
        {"s", "sound", {}},
    };
    for (const auto& c : cases) {
        auto action = app::KeyAction(c.key);
        // Has to be an assertion that ends the test, because the next two lines dereference the
        // result and an unbound key gives an empty one.
        ASSERT_TRUE(action) << c.key;
        EXPECT_EQ(action->name, c.action) << c.key;
        EXPECT_EQ(action->args, c.args) << c.key;
    }
    // A key without a binding gives an empty result, not an action with an empty name, so a caller
    // can tell that there is nothing to dispatch.
    EXPECT_FALSE(app::KeyAction("6"));
    EXPECT_FALSE(app::KeyAction("q"));
}

TEST(GameActions, NextActsOnlyAfterAWinAndThenAdvancesTheLevel) {
    Scratch scratch;
    // The first next falls in the running level, the second after the expected win. The run lasts
    // until 26 s, which leaves a second for the new level's load to reach the trace.
    const fs::path script = scratch.Write("in.txt", "0.5 play\n1 next\n25 next\n");
    auto run = RunSquadrush("--headless --trace --seconds 26 --input " + script.string() +
                                " --prefs " + (scratch.path() / "p.json").string(),
                            scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    // Before the win the next button is on a hidden screen: the click does nothing.
    const auto ignored = Events(lines, "ignored");
    // Ends the test on a wrong count, since the lines below index the first event.
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0]["name"], "NextLevel");
    EXPECT_EQ(ignored[0]["why"], "hidden");
    EXPECT_DOUBLE_EQ(ignored[0]["t"].get<double>(), 1.0);
    const auto won = Events(lines, "coins");
    ASSERT_EQ(won.size(), 1u) << "the level should be won before 25 s";
    const auto levels = Events(lines, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["value"], 1);
    // Ties the level change to the second click: an earlier time would mean that something else
    // had advanced the level.
    EXPECT_GE(levels[0]["t"].get<double>(), 25.0);
    EXPECT_EQ(Events(lines, "reload").size(), 2u);  // the first load and the next level's
}

// Three clicks share the time 25, so they are handled before the scene has been replaced. The
// first next asks for the change; the second next and the retry must then be dropped, or the level
// would rise to 2 or be loaded once more.
TEST(GameActions, TwoNextsInOneFrameGoOnByOneLevel) {
    Scratch scratch;
    const fs::path script = scratch.Write("in.txt", "0.5 play\n25 next\n25 next\n25 retry\n");
    auto run = RunSquadrush("--headless --trace --seconds 26 --input " + script.string() +
                                " --prefs " + (scratch.path() / "p.json").string(),
                            scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    ASSERT_EQ(Events(lines, "coins").size(), 1u) << "the level should be won before 25 s";
    const auto levels = Events(lines, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["value"], 1);
    // The first load and the one after next make two. A retry that still acted would add a third.
    EXPECT_EQ(Events(lines, "reload").size(), 2u);
    const auto ignored = Events(lines, "ignored");
    // The events come in script order: the second next, then the retry, which the trace lists
    // under its button's name and not under the action's word.
    ASSERT_EQ(ignored.size(), 2u);
    EXPECT_EQ(ignored[0]["why"], "the scene is changing");
    EXPECT_EQ(ignored[1]["name"], "RestartButton");
}

TEST(GameActions, PlayActsOnlyFromTheMenu) {
    // Plays every quarter second through the run, the final run and the fight: only the first
    // starts the game; none sends the state back to GAME once the squad has left it.
    std::string text = "0.5 play\n";
    // Quarters 4 to 100 give the times 1.00 to 25.00, so they follow the play at 0.5 in rising
    // order, as the script parser demands.
    for (int quarter = 4; quarter <= 100; ++quarter) {
        text += std::to_string(quarter * 0.25) + " play\n";
    }
    Scratch scratch;
    const fs::path script = scratch.Write("in.txt", text);
    auto run = RunSquadrush("--headless --trace --seconds 26 --input " + script.string() +
                                " --prefs " + (scratch.path() / "p.json").string(),
                            scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    std::vector<std::string> states;
    for (const auto& event : Events(lines, "state")) {
        states.push_back(event["state"].get<std::string>());
    }
    const std::vector<std::string> expected = {"GAME", "FINAL_RUN", "FINAL_FIGHT", "LEVELCOMPLETE"};
    // Compares the whole list, so a repeated GAME, or one after FINAL_RUN, fails the test just as
    // a missing state does.
    EXPECT_EQ(states, expected);
}

// A scene without screens (as tests build them): the actions call the controller, with the
// same rules as the buttons.
class ActionsWithoutScreens : public game_test::GameFixture {
protected:
    // The loader is set before any action can change the level, and it adds nothing to the scene,
    // so these tests need no content on the disk. The step at the end runs one frame before the
    // first action.
    void SetUp() override {
        BuildScene({MakeSequence({})});
        engine.SetSceneLoader([](platform::Scene&, int) {});
        app::BindGameActions(actions);
        engine.Step();
    }
    // Dispatches at once and does not step the engine, so several calls in a row fall within the
    // same frame.
    void Act(const std::string& name) { actions.Dispatch({name, {}, 0.0}, engine.log()); }
    platform::InputActions& actions = engine.Service<platform::InputActions>();
};

// Moves the manager from state to state by hand, so no fight has to be played. No frame passes
// between the three actions after the win: the first next raises the level from 0 to 1, and the
// other two only log that a change is under way.
TEST_F(ActionsWithoutScreens, PlayOnlyFromTheMenuAndOneLevelChangeAFrame) {
    Act("play");
    EXPECT_TRUE(manager->IsGame());
    manager->FinalRun();
    Act("play");
    EXPECT_TRUE(manager->IsFinalRun());
    manager->FinalFight();
    manager->CheckWin();
    ASSERT_TRUE(manager->IsLevelComplete());
    Act("next");
    Act("next");
    Act("retry");
    EXPECT_EQ(game::CacheManager::GetLevel(), 1);
    EXPECT_TRUE(log.Contains("next: the level is already changing"));
    EXPECT_TRUE(log.Contains("retry: the level is already changing"));
}
