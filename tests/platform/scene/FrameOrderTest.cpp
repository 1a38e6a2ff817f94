// The fixed order of a frame's phases, creation and start.
#include "SceneFixture.h"

using namespace platform;
using scene_test::Journal;
using scene_test::SceneTest;

namespace {

// Stands in for physics (step 3) and animation (step 7).
class MarkerSystem : public SceneSystem {
public:
    explicit MarkerSystem(Scene&) {}
    void BeforeUpdates() override { Journal().push_back("contacts"); }
    void AfterTweens() override { Journal().push_back("posing"); }
};

Routine Marker() {
    // The wait holds back the journal entry until the routine phase of the next step, so starting
    // the routine adds nothing by itself.
    co_await NextFrame{};
    Journal().push_back("routine");
}

}  // namespace

namespace {

class Spawner : public ComponentBase<Spawner> {
public:
    static constexpr std::string_view kTypeName = "Spawner";
    std::function<void()> onFirstUpdate;

protected:
    void OnUpdate() override {
        if (onFirstUpdate) {
            // The member is emptied before the call, so the callback runs in one update only.
            // Calling it in place would spawn another object every frame.
            std::exchange(onFirstUpdate, nullptr)();
        }
    }
};

class Faulty : public ComponentBase<Faulty> {
public:
    static constexpr std::string_view kTypeName = "Faulty";

protected:
    // Throws in every update, so the number of logged errors equals the number of frames stepped.
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST_F(SceneTest, OneFrameRunsItsPhasesInTheFixedOrder) {
    auto& object = scene.CreateObject("A");
    auto& recorder = Add(object, "a");
    scene.System<MarkerSystem>();
    recorder.StartRoutine(Marker());
    // A tween of zero length completes in the first tween phase it meets, which puts its entry in
    // the same frame as the others.
    scene.tweens().LocalMove(object.transform(), {1, 0, 0}, 0.0f).OnComplete([] {
        Journal().push_back("tween");
    });
    // Asked for before the step, yet the object still goes through the whole frame: its disable
    // and remove come last.
    scene.Remove(object);
    engine.Step();
    const std::vector<std::string> expected = {"a.create", "a.enable",  "a.start", "contacts",
                                               "a.update", "routine",   "tween",   "posing",
                                               "a.late",   "a.disable", "a.remove"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstUpdateAndLateComersStartNextFrame) {
    auto& spawner = scene.CreateObject("S").Add<Spawner>();
    // The new object appears in the middle of the update phase. Its create and enable run at once,
    // but start, update and late update wait for the next frame, so the first step leaves just two
    // entries.
    spawner.onFirstUpdate = [&] { Add(scene.CreateObject("Late"), "late"); };
    engine.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"late.create", "late.enable"}));
    Journal().clear();
    engine.Step();
    engine.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"late.start", "late.update", "late.late",
                                                   "late.update", "late.late"}));
}

TEST_F(SceneTest, InactiveObjectsAreCreatedWhenFirstSwitchedOnAndToggleEnableDisable) {
    auto& parent = scene.CreateObject("P");
    // Switched off before the child exists, so the child is itself on and is held back only by its
    // parent. Its create is put off until the parent comes on.
    parent.SetActive(false);
    auto& child = scene.CreateObject("C", &parent.transform());
    auto& recorder = Add(child, "c");
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(child.IsActiveInTree());
    engine.Step();
    EXPECT_EQ(recorder.updates, 0);

    parent.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.create", "c.enable"}));
    engine.Step();
    EXPECT_EQ(recorder.updates, 1);

    Journal().clear();
    parent.SetActive(false);
    parent.SetActive(false);  // already off: nothing more
    recorder.SetEnabled(false);
    recorder.SetEnabled(true);  // object still off: no enable
    // Object and component are now both on, so this gives the one enable. The component's own off
    // and on above left no entry because the object was off.
    parent.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.disable", "c.enable"}));
}

TEST_F(SceneTest, AnEscapingExceptionIsLoggedWithThePathAndTheFrameGoesOn) {
    auto& root = scene.CreateObject("Root");
    scene.CreateObject("Bad", &root.transform()).Add<Faulty>();
    // Made after the faulty object, so its update count shows whether the frame carried on past
    // the throw.
    auto& after = Add(scene.CreateObject("After"), "after");
    engine.Step();
    EXPECT_EQ(after.updates, 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Root/Bad"));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(SceneTest, FindComponentsSeesActiveOnesInCreationOrder) {
    auto& a = Add(scene.CreateObject("A"), "a");
    auto& off = scene.CreateObject("Off");
    // Added while the object is still on, and between A and B, so the default search has to skip
    // it and the search with true has to count it.
    Add(off, "off");
    off.SetActive(false);
    auto& b = Add(scene.CreateObject("B"), "b");
    auto found = scene.FindComponents<scene_test::Recorder>();
    EXPECT_EQ(found, (std::vector<scene_test::Recorder*>{&a, &b}));
    EXPECT_EQ(scene.FindComponents<scene_test::Recorder>(true).size(), 3u);
}
