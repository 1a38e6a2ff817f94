// Copies of templates: fresh identity, references inside the template point into the copy.
#include "SceneFixture.h"

using namespace platform;
using scene_test::Journal;
using scene_test::Recorder;
using scene_test::SceneTest;

namespace {

struct SoldierTemplate {
    SceneObject* root;
    SceneObject* gun;
};

SoldierTemplate MakeTemplate(Engine& engine, SceneObject& outside) {
    Scene& store = engine.templates();
    SceneObject& root = store.CreateUnbuilt("Soldier");
    root.SetTag("Soldier");
    root.SetLayer(8);
    root.transform().SetLocalPosition({1, 0, 2});
    SceneObject& gun = store.CreateUnbuilt("Gun", &root.transform());
    gun.SetActive(false);
    auto inner = std::make_shared<Recorder>();
    inner->label = "gun";
    gun.AttachComponent(inner);
    auto outer = std::make_shared<Recorder>();
    outer->label = "soldier";
    outer->buddy = gun.ref();
    outer->buddyRecorder = MakeRef(*inner);
    root.AttachComponent(outer);
    // A reference to something outside the template stays as it is.
    auto pointsOut = std::make_shared<Recorder>();
    pointsOut->label = "out";
    pointsOut->buddy = outside.ref();
    root.AttachComponent(pointsOut);
    return {&root, &gun};
}

}  // namespace

TEST_F(SceneTest, CopiesGetFreshIdentityAndInnerReferencesPointIntoEachCopy) {
    auto& outside = scene.CreateObject("Outside");
    auto tmpl = MakeTemplate(engine, outside);
    auto& squad = scene.CreateObject("Squad");
    squad.transform().SetLocalPosition({0, 0, 100});

    auto& a = scene.Instantiate(*tmpl.root, &squad.transform());
    auto& b = scene.Instantiate(*tmpl.root, &squad.transform());
    for (SceneObject* copy : {&a, &b}) {
        EXPECT_NE(copy, tmpl.root);
        EXPECT_EQ(copy->tag(), "Soldier");
        EXPECT_EQ(copy->layer(), 8);
        EXPECT_EQ(copy->transform().localPosition(),
                  glm::vec3(1, 0, 2));  // template's own placement
        EXPECT_EQ(copy->transform().position(), glm::vec3(1, 0, 102));
        const auto recorders = copy->FindComponentsInTree<Recorder>(true);
        Recorder* soldier = recorders[0];
        ASSERT_EQ(soldier->label, "soldier");
        EXPECT_EQ(soldier->buddy.Get(), &copy->transform().GetChild(0).object());
        EXPECT_EQ(soldier->buddyRecorder.Get(),
                  copy->transform().GetChild(0).object().FindComponent<Recorder>());
        EXPECT_EQ(recorders[1]->buddy.Get(), &outside);
    }
    EXPECT_NE(a.transform().GetChild(0).object().FindComponent<Recorder>(),
              b.transform().GetChild(0).object().FindComponent<Recorder>());
    // The template itself never runs phases; the inactive gun of each copy is not created yet.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "gun.create"), 0);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "soldier.create"), 2);
    EXPECT_TRUE(tmpl.root->FindComponent<Recorder>()->buddy.Get() == tmpl.gun);
}

TEST_F(SceneTest, InstantiateAtAWorldPoseUnderAParent) {
    auto& outside = scene.CreateObject("Outside");
    auto tmpl = MakeTemplate(engine, outside);
    auto& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalEuler({0, 90, 0});
    auto& copy =
        scene.Instantiate(*tmpl.root, {5, 0, 5}, glm::quat(1, 0, 0, 0), &parent.transform());
    EXPECT_NEAR(copy.transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(copy.transform().position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(copy.transform().rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f);
}
