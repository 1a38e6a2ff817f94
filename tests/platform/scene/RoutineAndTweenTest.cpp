// Routines and tweens on the fixed 60 Hz clock.
#include "SceneFixture.h"

using namespace platform;
using scene_test::Recorder;
using scene_test::SceneTest;

namespace {

Routine WaitThenMark(double& resumedAt, float seconds) {
    co_await Seconds{seconds};
    resumedAt = Engine::Current().time().time;
}

Task<int> Twice(int value) {
    co_await NextFrame{};
    co_return value * 2;
}

Routine Chain(int& out) {
    out = co_await Twice(21);
}

}  // namespace

TEST_F(SceneTest, ASecondsWaitResumesInTheFirstFrameAtOrPastItsTime) {
    auto& owner = Add(scene.CreateObject("Owner"), "o");
    double resumedAt = -1;
    owner.StartRoutine(WaitThenMark(resumedAt, 0.5f));
    engine.StepFrames(29);
    EXPECT_EQ(resumedAt, -1);
    engine.Step();  // frame 30 reaches 0.5 s
    EXPECT_NEAR(resumedAt, 0.5, 1e-6);
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(SceneTest, ARoutineEndsWithItsObject) {
    auto& object = scene.CreateObject("Owner");
    auto& owner = Add(object, "o");
    double resumedAt = -1;
    owner.StartRoutine(WaitThenMark(resumedAt, 0.2f));
    engine.Step();
    scene.Remove(object);
    engine.StepFrames(30);
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(scene.routines().Count(), 0u);
}

// Routines due in one tick resume in the order they were started, whatever their wake times;
// a removed owner's routine ends at the next tick however long its wait.
TEST_F(SceneTest, DueRoutinesResumeInStartOrderAndRemovedOwnersEndTheirsAtTheNextTick) {
    auto& owner = Add(scene.CreateObject("Owner"), "o");
    std::vector<std::string> order;
    auto mark = [&order](std::string name, float seconds) -> Routine {
        co_await Seconds{seconds};
        order.push_back(name);
    };
    owner.StartRoutine(mark("first", 0.26f));
    owner.StartRoutine(mark("second", 0.255f));  // earlier, but due in the same frame
    engine.StepFrames(16);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    auto& doomed = scene.CreateObject("Doomed");
    Add(doomed, "d").StartRoutine(mark("never", 10.0f));
    EXPECT_EQ(scene.routines().Count(), 1u);
    scene.Remove(doomed);
    engine.StepFrames(2);
    EXPECT_EQ(scene.routines().Count(), 0u);
    EXPECT_EQ(order.size(), 2u);
}

// A timed removal happens in the first frame at or past its time, as a routine's would, and
// never in the frame that asks; one whose object went first does nothing.
TEST_F(SceneTest, ATimedRemovalComesWhenARoutineWouldAndSkipsWhatIsGone) {
    auto& timed = scene.CreateObject("Timed");
    auto& soon = scene.CreateObject("Soon");
    auto& gone = scene.CreateObject("Gone");
    auto timedRef = timed.ref();
    auto soonRef = soon.ref();
    scene.RemoveAfter(timed, 0.5f);
    scene.RemoveAfter(soon, 0.0f);
    scene.RemoveAfter(gone, 0.1f);
    scene.RemoveNow(gone);
    engine.Step();
    EXPECT_FALSE(soonRef.IsPresent());  // the next frame, not the asking one
    engine.StepFrames(28);
    EXPECT_TRUE(timedRef.IsPresent());
    engine.Step();  // frame 30 reaches 0.5 s
    EXPECT_FALSE(timedRef.IsPresent());
}

TEST_F(SceneTest, TasksCompose) {
    auto& owner = Add(scene.CreateObject("Owner"), "o");
    int out = 0;
    owner.StartRoutine(Chain(out));
    EXPECT_EQ(out, 0);
    engine.Step();
    EXPECT_EQ(out, 42);
}

TEST_F(SceneTest, ATweenEndsExactlyOnItsTargetAndCompletesOnce) {
    auto& object = scene.CreateObject("Mover");
    object.transform().SetLocalPosition({0, 0, 0});
    int completions = 0;
    scene.tweens().LocalMove(object.transform(), {1.5f, 0, -2}, 1.0f).OnComplete([&] {
        ++completions;
    });
    engine.StepFrames(30);
    EXPECT_NEAR(object.transform().localPosition().x, 0.75f, 1e-4f);
    engine.StepFrames(40);
    EXPECT_EQ(object.transform().localPosition(), glm::vec3(1.5f, 0, -2));
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneTest, CancellingAndRemovalEndTweensWithoutCompleting) {
    auto& a = scene.CreateObject("A");
    auto& b = scene.CreateObject("B");
    int completions = 0;
    scene.tweens().Move(a.transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    scene.tweens().Move(a.transform(), {2, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    scene.tweens().Rotate(b.transform(), {90, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    engine.Step();
    EXPECT_EQ(scene.tweens().Cancel(a), 2);
    scene.Remove(b);
    engine.StepFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(scene.tweens().Count(), 0u);
}

// A formation change cancels each soldier's move and starts another in the same frame, again
// and again; completion callbacks may cancel and start tweens too. Each object's count stays
// right through it, and every tween reaches its own target.
TEST_F(SceneTest, TweensCancelledAndStartedAgainKeepEachObjectsCountRight) {
    auto& a = scene.CreateObject("A");
    auto& b = scene.CreateObject("B");
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(scene.tweens().Cancel(a), round == 0 ? 0 : 1);
        scene.tweens().LocalMove(a.transform(), {static_cast<float>(round), 0, 0}, 0.5f);
        EXPECT_EQ(scene.tweens().CountFor(a), 1);
        engine.Step();
    }
    int chained = 0;
    scene.tweens().LocalMove(b.transform(), {0, 1, 0}, 0.1f).OnComplete([&] {
        EXPECT_EQ(scene.tweens().Cancel(a), 1);
        scene.tweens().LocalMove(a.transform(), {9, 0, 0}, 0.1f).OnComplete([&] { ++chained; });
    });
    scene.tweens().LocalRotate(b.transform(), {0, 90, 0}, 0.3f);
    EXPECT_EQ(scene.tweens().CountFor(b), 2);
    engine.StepFrames(30);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(9, 0, 0));
    EXPECT_EQ(b.transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_NEAR(b.transform().worldEuler().y, 90.0f, 1e-3f);
    EXPECT_EQ(scene.tweens().CountFor(a) + scene.tweens().CountFor(b), 0);
    EXPECT_EQ(scene.tweens().Count(), 0u);
    // An object removed with tweens on it takes them along; others are untouched.
    scene.tweens().LocalMove(a.transform(), {1, 1, 1}, 1.0f);
    scene.tweens().LocalMove(b.transform(), {2, 2, 2}, 0.5f);
    scene.Remove(a);
    engine.StepFrames(40);
    EXPECT_EQ(b.transform().localPosition(), glm::vec3(2, 2, 2));
    EXPECT_EQ(scene.tweens().Count(), 0u);
}

TEST_F(SceneTest, RotateTweenTurnsToTheEulerAngles) {
    auto& wall = scene.CreateObject("Wall");
    wall.transform().SetWorldEuler({0, 30, 0});
    scene.tweens().Rotate(wall.transform(), {90, 30, 0}, 0.5f);
    engine.StepFrames(31);
    const glm::vec3 e = wall.transform().worldEuler();
    EXPECT_NEAR(e.x, 90.0f, 0.05f);
}

TEST_F(SceneTest, TimeScaleSlowsGameTime) {
    engine.time().timeScale = 0.5f;
    engine.StepFrames(60);
    EXPECT_NEAR(engine.time().time, 0.5, 1e-5);
    EXPECT_EQ(engine.time().frameCount, 60);
}
