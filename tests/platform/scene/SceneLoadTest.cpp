// Reloading a scene removes everything that does not survive loads and builds it anew.
#include "SceneFixture.h"

using namespace platform;
using scene_test::Journal;
using scene_test::Recorder;
using scene_test::SceneTest;

TEST_F(SceneTest, ReloadRunsRemovalPhasesRebuildsAndKeepsSurvivors) {
    int builds = 0;
    engine.SetSceneLoader([&](Scene& s, int index) {
        ++builds;
        EXPECT_EQ(index, 0);
        auto& root = s.CreateUnbuilt("Level");
        auto r = std::make_shared<Recorder>();
        r->label = "level" + std::to_string(builds);
        root.AttachComponent(r);
        s.CompleteBuild(root);
    });
    engine.LoadSceneNow(0);
    auto& keeper = scene.CreateObject("Keeper");
    Add(keeper, "keeper");
    scene.MarkSurvivesLoad(keeper);
    Ref<SceneObject> firstLevel = scene.FindObject("Level")->ref();
    engine.Step();
    Journal().clear();

    engine.LoadScene(0);  // at the end of this frame
    EXPECT_TRUE(firstLevel.IsPresent());
    engine.Step();
    EXPECT_FALSE(firstLevel.IsPresent());
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(keeper.ref().IsPresent());
    ASSERT_NE(scene.FindObject("Level"), nullptr);
    const auto& j = Journal();
    auto pos = [&](const std::string& entry) {
        return std::find(j.begin(), j.end(), entry) - j.begin();
    };
    EXPECT_LT(pos("level1.remove"), pos("level2.create"));
    EXPECT_EQ(std::count(j.begin(), j.end(), "keeper.remove"), 0);
    engine.Step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "level2.start"), 1);
}
