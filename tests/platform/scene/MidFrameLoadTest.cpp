// A scene load asked for from inside the frame waits for the frame's end: the component that
// asked, and every component after it, finish their phase in live memory (the sanitizer run
// checks that nothing freed is read).
#include <stdexcept>

#include "SceneFixture.h"

using namespace platform;
using scene_test::SceneTest;

namespace {

// The test's parameter: the place the load is asked from. LoadsAtOnce handles every value but
// System, for which LoadingSystem makes the call.
enum class LoadFrom { Update, AfterUpdate, Start, Routine, TweenCompletion, Removal, System };

// Asks for a load at once from one phase, then keeps using its own fields.
class LoadsAtOnce : public ComponentBase<LoadsAtOnce> {
public:
    static constexpr std::string_view kTypeName = "LoadsAtOnce";
    LoadFrom from = LoadFrom::Update;
    // Both pointers lead to counters in the fixture, so the result can still be read after the
    // level holding this component is replaced.
    int* buildsSeen = nullptr;
    const int* builds = nullptr;
    bool asked = false;

    void Load() {
        if (asked) {
            return;
        }
        // Set before the request, so a later call, such as the next frame's OnUpdate, returns
        // without asking again.
        asked = true;
        // The request must only be noted here. builds is then still 1 on the next line; a load
        // that ran inside this call would make it 2.
        Engine::Current().LoadSceneNow(0);
        *buildsSeen = *builds;  // this object must still be alive here
    }

protected:
    void OnStart() override {
        if (from == LoadFrom::Start) {
            Load();
        } else if (from == LoadFrom::Routine) {
            // 0.05 s is about three frames at 60 Hz, well within the ten the test allows.
            StartRoutine(LoadLater());
        } else if (from == LoadFrom::TweenCompletion) {
            // The tween moves this component's own object and ends with it, so the captured this
            // is not used after a removal.
            scene().tweens().Move(transform(), {0, 0, 1}, 0.05f).OnComplete([this] { Load(); });
        } else if (from == LoadFrom::Removal) {
            // Takes two stages: the removal waits for the frame's end, and OnRemove then asks for
            // the load from there.
            scene().Remove(object());
        }
    }
    void OnUpdate() override {
        if (from == LoadFrom::Update) {
            Load();
        }
    }
    void OnAfterUpdate() override {
        if (from == LoadFrom::AfterUpdate) {
            Load();
        }
    }
    void OnRemove() override {
        if (from == LoadFrom::Removal) {
            Load();
        }
    }

private:
    Routine LoadLater() {
        co_await Seconds{0.05f};
        Load();
    }
};

// Runs the load from a scene system's step, where trigger contacts are delivered.
class LoadingSystem : public SceneSystem {
public:
    explicit LoadingSystem(Scene&) {}
    // A Ref reads null once its component is removed, so the system cannot call into the old
    // loader after the level is replaced.
    Ref<LoadsAtOnce> target;
    void BeforeUpdates() override {
        if (LoadsAtOnce* component = target.Get()) {
            component->Load();
        }
    }
};

class MidFrameLoadTest : public SceneTest, public ::testing::WithParamInterface<LoadFrom> {
protected:
    int builds = 0;
    // Stays -1 if no phase ever asks, so the check for 1 also catches a case that never ran.
    int buildsSeen = -1;
    // Points into the first level, so it may be used only until the second build.
    LoadsAtOnce* loader = nullptr;

    MidFrameLoadTest() {
        engine.SetSceneLoader([this](Scene& s, int) {
            ++builds;
            auto& root = s.CreateUnbuilt("Level");
            // Only the first level gets a loader. The second is bare, so it asks for no third
            // load, and a missing "Level/After" shows that the old tree is gone.
            if (builds == 1) {
                auto component = std::make_shared<LoadsAtOnce>();
                // The fields are filled before the component is attached and the build completed,
                // so they are in place before its phases run.
                component->from = GetParam();
                component->builds = &builds;
                component->buildsSeen = &buildsSeen;
                loader = component.get();
                root.AttachComponent(component);
                // Components after the loader still run their phases this frame.
                Add(s.CreateObject("After", &root.transform()), "after");
            }
            s.CompleteBuild(root);
        });
        // Outside a frame the load runs at once, so builds is 1 and loader is set before the test
        // body starts.
        engine.LoadSceneNow(0);
    }
};

TEST_P(MidFrameLoadTest, LoadAskedForAtOnceHappensAtTheFramesEnd) {
    if (GetParam() == LoadFrom::System) {
        scene.System<LoadingSystem>().target = MakeRef(*loader);
    }
    // Stops at the second build; the limit keeps a load that never comes from looping for ever.
    for (int frame = 0; frame < 10 && builds == 1; ++frame) {
        engine.Step();
    }
    EXPECT_EQ(buildsSeen, 1) << "the load ran while the frame was still running";
    EXPECT_EQ(builds, 2);
    ASSERT_NE(scene.FindObject("Level"), nullptr);
    EXPECT_EQ(scene.FindObject("Level/After"), nullptr);  // the new level, not the old one
    // One more frame shows that the request was used up and does not load again.
    engine.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, MidFrameLoadTest,
                         ::testing::Values(LoadFrom::Update, LoadFrom::AfterUpdate, LoadFrom::Start,
                                           LoadFrom::Routine, LoadFrom::TweenCompletion,
                                           LoadFrom::Removal, LoadFrom::System));

class Misbehaves : public ComponentBase<Misbehaves> {
public:
    static constexpr std::string_view kTypeName = "Misbehaves";
    std::string stepError;
    std::string emptyError;

protected:
    void OnUpdate() override {
        // Each call has its own try, so the second is made even though the first throws. The
        // messages are copied out because the exception ends with its handler.
        try {
            scene().Step(Time::kFixedStep);
        } catch (const std::logic_error& e) {
            stepError = e.what();
        }
        try {
            scene().RemoveAllForLoad();
        } catch (const std::logic_error& e) {
            emptyError = e.what();
        }
    }
};

class LoadsOnRemove : public ComponentBase<LoadsOnRemove> {
public:
    static constexpr std::string_view kTypeName = "LoadsOnRemove";
    bool after = false;

protected:
    void OnRemove() override {
        Engine::Current().LoadSceneNow(0);
        // Reached only if the request returns to the component that made it.
        after = true;
    }
};

TEST_F(SceneTest, CallsThatCannotWaitFailClearlyInsideAFrame) {
    auto& m = scene.CreateObject("M").Add<Misbehaves>();
    engine.Step();
    EXPECT_EQ(m.stepError, "Scene::Step called from inside a frame");
    EXPECT_NE(m.emptyError.find("Engine::LoadSceneNow"), std::string::npos) << m.emptyError;
    // The refused call must leave the scene as it was, with this component still in it.
    EXPECT_FALSE(m.IsRemoved());
}

TEST_F(SceneTest, LoadAskedForByARemovalOutsideAFrameWaitsForTheNextFramesEnd) {
    int builds = 0;
    engine.SetSceneLoader([&](Scene& s, int) {
        ++builds;
        s.CompleteBuild(s.CreateUnbuilt("Level"));
    });
    auto& object = scene.CreateObject("Doomed");
    auto& component = object.Add<LoadsOnRemove>();
    scene.RemoveNow(object);
    // Readable although its object was removed: the memory is kept until the end of a frame, and
    // none has run yet.
    EXPECT_TRUE(component.after);
    EXPECT_EQ(builds, 0);
    engine.Step();
    EXPECT_EQ(builds, 1);
}

}  // namespace
