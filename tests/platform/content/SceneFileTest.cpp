// Scene files: every kind of value, references resolved before creation, the scene list.
#include "ContentFixture.h"
#include "platform/engine/SceneList.h"

using namespace platform;
using namespace content_test;

namespace {

// Written in the order and form the writer uses, so that saving it gives the same JSON.
const char* const kScene = R"({
  "objects": [
    {
      "name": "Squad",
      "tag": "Player",
      "layer": 8,
      "transform": {"position": [1, 2.5, -3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      "components": [
        {
          "type": "Walker",
          "brave": true,
          "steps": -7,
          "speed": 0.1,
          "label": "lead",
          "size": [1, 2],
          "offset": [0.5, 0, 4],
          "tint": [1, 0.5, 0, 1],
          "mask": [0, 8, 31],
          "mood": "Angry",
          "numbers": [1, 2, 3],
          "buddy": {"ref": "Camera"},
          "anchor": {"ref": "Squad/Soldier_0"},
          "leader": {"ref": "Squad"},
          "friends": [{"ref": "Camera"}, null],
          "settings": {"asset": "settings/main"},
          "stride": {"length": 3, "mood": "Sleepy", "towards": {"ref": "Camera"}},
          "strides": [{"length": 1, "mood": "Calm", "towards": null}]
        }
      ],
      "children": [
        {"name": "Soldier_0", "active": false, "components": [{"type": "Marker", "enabled": false}]}
      ]
    },
    {"name": "Camera", "components": [{"type": "Marker"}]}
  ]
})";

}  // namespace

// Loads one scene that uses each kind of field, checks the live objects against the file, then
// writes the scene out again and expects the same JSON.
TEST_F(ContentTest, SceneFileRoundTripsEveryKindOfValue) {
    Write("scenes/game.json", kScene);
    Write("settings/main.json", R"({"type": "Settings", "lives": 5})");
    LoadScene();

    const auto roots = scene.Roots();
    // Soldier_0 is a child of Squad, so only Squad and Camera count as roots.
    ASSERT_EQ(roots.size(), 2u);
    SceneObject& squad = *roots[0];
    SceneObject& camera = *roots[1];
    EXPECT_EQ(squad.tag(), "Player");
    EXPECT_EQ(squad.layer(), 8);
    EXPECT_EQ(squad.transform().localPosition(), glm::vec3(1, 2.5f, -3));
    EXPECT_NEAR(squad.transform().localEuler().y, 90.0f, 1e-3f);
    SceneObject& soldier = squad.transform().GetChild(0).object();
    EXPECT_FALSE(soldier.IsActive());
    EXPECT_FALSE(soldier.components().front()->IsEnabled());

    const Walker& w = *squad.FindComponent<Walker>();
    EXPECT_TRUE(w.brave);
    EXPECT_EQ(w.steps, -7);
    EXPECT_FLOAT_EQ(w.speed, 0.1f);
    EXPECT_EQ(w.label, "lead");
    EXPECT_EQ(w.tint, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(w.mask, LayerMask::Of({0, 8, 31}));
    EXPECT_EQ(w.mood, Mood::Angry);
    EXPECT_EQ(w.numbers, (std::vector<int>{1, 2, 3}));
    // Camera comes after Squad in the file, so this reference points forward.
    EXPECT_EQ(w.buddy.Get(), &camera);
    // The field's type decides what a path yields: the same form of reference gives an object for
    // buddy, a Transform for anchor and a Walker for leader, which here is the very component
    // holding it.
    EXPECT_EQ(w.anchor.Get(), &soldier.transform());
    EXPECT_EQ(w.leader.Get(), &w);
    ASSERT_EQ(w.friends.size(), 2u);
    EXPECT_EQ(w.friends[0].Get(), &camera);
    // A null entry keeps its place in the list, so the list still has two elements.
    EXPECT_FALSE(w.friends[1].IsPresent());
    ASSERT_NE(w.settings, nullptr);
    EXPECT_EQ(w.settings->lives, 5);
    // Compares pointers: the scene and a direct load must share one Settings object.
    EXPECT_EQ(w.settings, resources->Load<Settings>("settings/main"));
    EXPECT_EQ(w.stride.length, 3);
    EXPECT_EQ(w.stride.mood, Mood::Sleepy);
    EXPECT_EQ(w.stride.towards.Get(), &camera);
    ASSERT_EQ(w.strides.size(), 1u);
    EXPECT_EQ(w.strides[0].length, 1);

    // Parsing first makes whitespace irrelevant, but values must match exactly: speed is a float,
    // so it has to be written as 0.1 and not as its longer double expansion. Object properties
    // left at their defaults must be omitted too, since Camera has no tag, layer or transform in
    // the file.
    EXPECT_EQ(resources->SceneJson(roots), Json::parse(kScene));
}

TEST_F(ContentTest, ReferencesAreResolvedBeforeAnyCreationPhaseAndRootsBuildInFileOrder) {
    // The first root names the second, which the file only describes later.
    Write("scenes/game.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Walker", "buddy": {"ref": "B/Deep"}}]},
        {"name": "B", "children": [{"name": "Deep"}]}]})");
    LoadScene();
    const auto roots = scene.Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "A");
    // Walker records this flag in OnCreate, so it is true only if Deep, a child of the later root,
    // already existed and was linked by then.
    EXPECT_TRUE(roots[0]->FindComponent<Walker>()->buddyPresentOnCreate);
}

TEST_F(ContentTest, SceneListBuildsSceneZeroAndRebuildsItOnReload) {
    Write("scenes/game.json", R"({"objects": [{"name": "Only"}]})");
    // Makes the scene files the engine's scene list, where index 0 builds the game scene.
    UseSceneFiles(engine, resources);
    engine.LoadSceneNow(0);
    // A Ref does not keep its target alive, so it can show that the reload really removed the
    // first object.
    Ref<SceneObject> first = scene.FindObject("Only")->ref();
    engine.LoadSceneNow(0);
    EXPECT_FALSE(first.IsPresent());
    // One root means the rebuilt scene replaced the old one and was not added to it.
    EXPECT_EQ(scene.Roots().size(), 1u);
    // Index 1 is the first one past the end of the list.
    EXPECT_NE(ErrorOf([&] { engine.LoadSceneNow(1); }).find("no scene with build index 1"),
              std::string::npos);
}
