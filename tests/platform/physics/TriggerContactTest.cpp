// Trigger contacts: once per beginning, to both sides, and what ends a pair.
#include "PhysicsFixture.h"
#include "platform/content/Resources.h"

using namespace platform;
using physics_test::ContactLog;
using physics_test::PhysicsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using TriggerContactTest = PhysicsTest;

TEST_F(TriggerContactTest, BeginningOfAnOverlapIsReportedOnceToEveryComponentOfBothSides) {
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    auto& second = gate.object().Add<ContactLog>();
    second.SetEnabled(false);  // disabled components hear contacts too
    Collider& soldier = Sphere("Soldier", {5, 0, 0}, 0.5f);
    engine.Step();
    EXPECT_THAT(Heard(gate), IsEmpty());

    soldier.transform().SetPosition({1.4f, 0, 0});  // 0.1 of overlap
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier"));
    EXPECT_THAT(second.heard, ElementsAre("Soldier"));
    EXPECT_THAT(Heard(soldier), ElementsAre("Gate"));

    // Staying inside, even moving about, reports nothing more.
    for (float x : {1.2f, 0.5f, 0.0f}) {
        soldier.transform().SetPosition({x, 0, 0});
        engine.Step();
    }
    EXPECT_EQ(Heard(gate).size(), 1u);
    EXPECT_EQ(Heard(soldier).size(), 1u);

    // Parting and meeting again reports again.
    soldier.transform().SetPosition({1.6f, 0, 0});
    engine.Step();
    soldier.transform().SetPosition({1.0f, 0, 0});
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier", "Soldier"));
    EXPECT_THAT(Heard(soldier), ElementsAre("Gate", "Gate"));
}

TEST_F(TriggerContactTest, OnlyPairsWithATriggerOfTwoObjectsReport) {
    Collider& a = Sphere("A", {0, 0, 0}, 1.0f);
    Collider& b = Sphere("B", {0.5f, 0, 0}, 1.0f);
    Collider& t1 = Sphere("T1", {10, 0, 0}, 1.0f, true);
    Collider& t2 = Sphere("T2", {10.5f, 0, 0}, 1.0f, true);
    auto& extra = t1.object().Add<Collider>();  // a second collider on T1
    extra.SetTrigger(true);
    engine.Step();
    EXPECT_THAT(Heard(a), IsEmpty());
    EXPECT_THAT(Heard(b), IsEmpty());
    EXPECT_THAT(Heard(t1), ElementsAre("T2", "T2"));  // from each of its two colliders
    EXPECT_THAT(Heard(t2), ElementsAre("T1", "T1"));
}

// Contacts come at step 3 of the frame, from the poses the previous frame left.
class MoveOnUpdate : public ComponentBase<MoveOnUpdate> {
public:
    static constexpr std::string_view kTypeName = "MoveOnUpdate";
    glm::vec3 to{0.0f};
    bool moved = false;
    std::vector<std::string>* journal = nullptr;

protected:
    void OnUpdate() override {
        journal->push_back("update");
        if (!moved) {
            moved = true;
            transform().SetPosition(to);
        }
    }
};

TEST_F(TriggerContactTest, MovesOfAFrameAreSeenAtTheStartOfTheNext) {
    std::vector<std::string> journal;
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    gate.object().FindComponent<ContactLog>()->onContact = [&](Collider&) {
        journal.push_back("contact");
    };
    Collider& soldier = Sphere("Soldier", {5, 0, 0}, 0.5f);
    auto& mover = soldier.object().Add<MoveOnUpdate>();
    mover.journal = &journal;
    engine.Step();  // moves in at the update
    engine.Step();
    EXPECT_THAT(journal, ElementsAre("update", "contact", "update"));
}

TEST_F(TriggerContactTest, SwitchingOffDeactivatingOrRemovingEndsPairs) {
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    Collider& soldier = Sphere("Soldier", {0.5f, 0, 0}, 0.5f);
    soldier.SetEnabled(false);
    engine.Step();
    EXPECT_THAT(Heard(gate), IsEmpty());  // off: no contact

    soldier.SetEnabled(true);  // switched on while overlapping
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier"));

    soldier.SetEnabled(false);
    soldier.SetEnabled(true);  // off and on within a frame still ends the pair
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier", "Soldier"));

    soldier.object().SetActive(false);
    engine.Step();
    soldier.object().SetActive(true);
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier", "Soldier", "Soldier"));

    // A collider removed before the step reports nothing.
    Collider& gone = Sphere("Gone", {-0.5f, 0, 0}, 0.5f);
    scene.RemoveNow(gone.object());
    engine.Step();
    EXPECT_EQ(Heard(gate).size(), 3u);
    EXPECT_EQ(world().colliderCount(), 2u);
}

TEST_F(TriggerContactTest, OnlySwitchingOffTellsTheSwitchOffListenersThatAreStillThere) {
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    auto& listener = Object("Listener", {0, 0, 10}).Add<ContactLog>();
    auto& gone = Object("Gone", {0, 0, 20}).Add<ContactLog>();
    std::vector<std::string> told;
    gate.WhenSwitchedOff(listener, [&] { told.push_back(gate.IsEnabled() ? "on" : "off"); });
    gate.WhenSwitchedOff(gone, [&] { told.push_back("gone"); });
    scene.RemoveNow(gone.object());

    gate.object().SetActive(false);  // hidden, not switched off
    gate.object().SetActive(true);
    engine.Step();
    EXPECT_THAT(told, IsEmpty());
    gate.SetEnabled(false);
    gate.SetEnabled(false);  // already off
    EXPECT_THAT(told, ElementsAre("off"));
    gate.SetEnabled(true);
    gate.SetEnabled(false);
    EXPECT_THAT(told, ElementsAre("off", "off"));
    gate.SetEnabled(true);
    scene.RemoveNow(gate.object());  // removed, not switched off
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(TriggerContactTest, HandlersMaySwitchOffOrRemoveWhatLaterPairsNeed) {
    // A gate that goes dead at its first contact hears one of the two soldiers arriving together.
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    gate.object().FindComponent<ContactLog>()->onContact = [&](Collider&) {
        gate.SetEnabled(false);
    };
    Collider& first = Sphere("First", {5, 0, 0}, 0.5f);
    Collider& second = Sphere("Second", {5, 0, 1}, 0.5f);
    engine.Step();
    first.transform().SetPosition({0.5f, 0, 0});
    second.transform().SetPosition({-0.5f, 0, 0});
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("First"));
    EXPECT_THAT(Heard(first), ElementsAre("Gate"));  // the begun pair reaches both sides
    EXPECT_THAT(Heard(second), IsEmpty());

    // A barrel that a bullet sets off, with the bullet removing itself at once: both hear of it,
    // and the later pair of a bystander the barrel removes is dropped.
    Collider& barrel = Sphere("Barrel", {20, 0, 0}, 1.0f, true);
    Collider& bullet = Sphere("Bullet", {40, 0, 0}, 0.1f, true);
    Collider& bystander = Sphere("Bystander", {30, 0, 0}, 0.5f);
    barrel.object().FindComponent<ContactLog>()->onContact = [&](Collider&) {
        barrel.SetEnabled(false);
        if (!bystander.IsRemoved()) {
            scene.RemoveNow(bystander.object());
        }
    };
    std::vector<std::string> bulletHeard;
    bullet.object().FindComponent<ContactLog>()->onContact = [&](Collider& other) {
        bulletHeard.push_back(other.object().name());
        scene.RemoveNow(bullet.object());
    };
    engine.Step();
    bystander.transform().SetPosition({20.5f, 0, 0});
    bullet.transform().SetPosition({19.5f, 0, 0});
    engine.Step();
    EXPECT_THAT(Heard(barrel), ElementsAre("Bullet"));
    EXPECT_THAT(bulletHeard, ElementsAre("Barrel"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TriggerContactTest, ChildCollidersFollowAMovingParent) {
    Collider& finish = Box("Finish", {0, 0, 12}, {10, 2, 0.5f}, true);
    auto& squad = Object("Squad", {0, 0, 0});
    Collider& soldier = Sphere("Soldier", {0, 0, 2}, 0.3f, false, &squad.transform());
    engine.Step();
    EXPECT_THAT(Heard(finish), IsEmpty());
    squad.transform().SetPosition({0, 0, 9.9f});  // the child is at z 11.9
    engine.Step();
    EXPECT_THAT(Heard(finish), ElementsAre("Soldier"));
    EXPECT_THAT(Heard(soldier), ElementsAre("Finish"));
}

// A patrolling blade only slides most frames: after a turn it must meet things along its new
// axes, with its off-centre shape swung round, and keep them as it slides on.
TEST_F(TriggerContactTest, ASlidingTriggerMeetsWhatItsCurrentAxesReach) {
    Collider& blade = Box("Blade", {0, 0, 0}, {4, 0.2f, 0.2f}, true);
    blade.SetCenter({0, 0, 1});
    Sphere("East", {4.5f, 0, 1}, 0.1f);
    Sphere("North", {4, 0, -1.8f}, 0.1f);
    Sphere("Far", {6, 0, 1.85f}, 0.1f);
    engine.Step();
    EXPECT_THAT(Heard(blade), IsEmpty());

    blade.transform().SetPosition({2, 0, 0});  // reaches x 4, short of East
    engine.Step();
    blade.transform().SetPosition({3, 0, 0});
    engine.Step();
    EXPECT_THAT(Heard(blade), ElementsAre("East"));

    // A quarter turn about y: the bar runs along z about (4, 0, 0), the centre swung to +x.
    blade.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine.Step();
    EXPECT_THAT(Heard(blade), ElementsAre("East", "North"));

    blade.transform().SetPosition({4, 0, 0});  // about x 5: touches none of them
    engine.Step();
    blade.transform().SetPosition({5, 0, 0});  // about x 6, reaching z 2
    engine.Step();
    EXPECT_THAT(Heard(blade), ElementsAre("East", "North", "Far"));
}

TEST_F(TriggerContactTest, LayersThatDoNotMeetNeverReport) {
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    Collider& soldier = Sphere("Soldier", {0.5f, 0, 0}, 0.5f);
    gate.object().SetLayer(9);
    soldier.object().SetLayer(8);
    world().SetLayersCollide(8, 9, false);
    engine.Step();
    EXPECT_THAT(Heard(gate), IsEmpty());

    world().SetLayersCollide(9, 8, true);  // meeting now, while overlapping
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier"));

    // Moving to a layer that does not meet ends the pair; coming back begins a new one.
    world().SetLayersCollide(10, 9, false);
    soldier.object().SetLayer(10);
    engine.Step();
    soldier.object().SetLayer(8);
    engine.Step();
    EXPECT_THAT(Heard(gate), ElementsAre("Soldier", "Soldier"));
    EXPECT_THROW(world().SetLayersCollide(3, 32, false), std::out_of_range);
}

TEST_F(TriggerContactTest, TheLayerMatrixComesFromTheSettingsAsset) {
    auto settings = std::make_shared<PhysicsSettings>();
    settings->ignoredLayerPairs = {{8, 9}, {10, 10}};
    settings->gravity = {0, -5, 0};
    engine.Service<Resources>().Add("PhysicsSettings", settings);
    EXPECT_FALSE(world().layerMatrix().Collide(9, 8));
    EXPECT_FALSE(world().layerMatrix().Collide(10, 10));
    EXPECT_TRUE(world().layerMatrix().Collide(8, 10));
    EXPECT_EQ(world().gravity(), glm::vec3(0, -5, 0));

    // A bad asset is an error naming it and its entry; the settings stay.
    auto bad = std::make_shared<PhysicsSettings>();
    bad->SetResourcePath("Settings/Physics");
    bad->ignoredLayerPairs = {{1, 2}, {3, 32}};
    world().ApplySettings(*bad);
    EXPECT_TRUE(log.Contains("PhysicsSettings \"Settings/Physics\": ignoredLayerPairs[1]"));
    EXPECT_FALSE(world().layerMatrix().Collide(8, 9));
    EXPECT_TRUE(world().layerMatrix().Collide(1, 2));
    bad->ignoredLayerPairs = {{1.5f, 2}};
    EXPECT_THROW(bad->ToLayerMatrix(), std::invalid_argument);
}

TEST_F(TriggerContactTest, CollidersGoWithTheirObjectsOnReload) {
    Sphere("Gate", {0, 0, 0}, 1.0f, true);
    auto& keeper = Object("Keeper", {0.5f, 0, 0});
    keeper.Add<ContactLog>();
    keeper.Add<Collider>();
    scene.MarkSurvivesLoad(keeper);
    engine.Step();
    EXPECT_THAT(keeper.FindComponent<ContactLog>()->heard, ElementsAre("Gate"));
    scene.RemoveAllForLoad();
    EXPECT_EQ(world().colliderCount(), 1u);
    Sphere("Gate", {0, 0, 0}, 1.0f, true);  // the reloaded scene's gate
    engine.Step();
    EXPECT_THAT(keeper.FindComponent<ContactLog>()->heard, ElementsAre("Gate", "Gate"));
}

}  // namespace

namespace {

// A gate whose contact reloads the level at once: the load waits for the frame's end, and the
// contact's own code and the other side's contact run in live memory first.
TEST_F(TriggerContactTest, SceneLoadAskedForAtOnceFromAContactWaitsForTheFramesEnd) {
    int builds = 0;
    engine.SetSceneLoader([&](Scene& s, int) {
        ++builds;
        s.CompleteBuild(s.CreateUnbuilt("Level"));
    });
    Collider& gate = Sphere("Gate", {0, 0, 0}, 1.0f, true);
    Collider& soldier = Sphere("Soldier", {5, 0, 0}, 0.5f);
    int buildsSeen = -1;
    gate.object().FindComponent<ContactLog>()->onContact = [&](Collider&) {
        engine.LoadSceneNow(0);
        buildsSeen = builds;
    };
    engine.Step();
    soldier.transform().SetPosition({1.0f, 0, 0});
    engine.Step();
    EXPECT_EQ(buildsSeen, 0);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(scene.FindObject("Gate"), nullptr);
    EXPECT_NE(scene.FindObject("Level"), nullptr);
}

}  // namespace
