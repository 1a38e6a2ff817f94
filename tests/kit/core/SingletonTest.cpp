// Single-instance components and assets, and the launch counter, on a real engine.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/core/CoreComponents.h"
#include "kit/core/GameKitCore.h"
#include "kit/core/SingletonAsset.h"
#include "kit/core/SingletonBehaviour.h"
#include "platform/content/Preferences.h"
#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"

using namespace TarskGameKit;
using platform::Engine;
using platform::LogLevel;
using platform::Ref;
using platform::Scene;
using platform::SceneObject;

namespace {

// Exercises single-instance components, single-instance assets and the launch counter against a
// live engine. Leader is the component under test and counts its own starts, while Follower reads
// the shared instance from its start phase, and Tuning is an asset found through the engine's
// Resources service. The fixture builds leaders directly or through a scene loader; the tests then
// step frames and compare Instance() with the objects they hold. Instance() takes no engine
// argument, so what it returns depends on which engines and objects are alive at the call.
class Leader : public platform::ComponentBase<Leader, SingletonBehaviour<Leader>> {
public:
    static constexpr std::string_view kTypeName = "Leader";
    int starts = 0;

protected:
    void OnStart() override { ++starts; }
};

// Reads Leader::Instance() in its start phase.
class Follower : public platform::ComponentBase<Follower> {
public:
    static constexpr std::string_view kTypeName = "Follower";
    Leader* seenAtStart = nullptr;

protected:
    void OnStart() override { seenAtStart = Leader::Instance(); }
};

class Tuning : public SingletonAsset<Tuning> {
public:
    static constexpr std::string_view kTypeName = "Tuning";
    int speed = 0;
    template <typename V>
    void VisitFields(V& v) {
        v("speed", speed);
    }
};

std::shared_ptr<Tuning> MakeTuning(int speed) {
    auto tuning = std::make_shared<Tuning>();
    tuning->speed = speed;
    return tuning;
}

class SingletonTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so the capture is already attached when the
    // console is switched off, and the tests read messages from it instead.
    SingletonTest() { engine.log().SetConsole(false); }

    Engine engine;
    Scene& scene = engine.scene();
    platform::LogCapture log;
    // Members are initialised in declaration order, so engine and log must stay above this line,
    // which uses both.
    int sink = log.Attach(engine.log());

    Leader& AddLeader(const std::string& name, bool dontDestroyOnLoad = false) {
        auto& object = scene.CreateUnbuilt(name);
        auto& leader = object.Add<Leader>();
        // Set between Add and CompleteBuild, so the component already carries the flag when its
        // build completes.
        leader.dontDestroyOnLoad = dontDestroyOnLoad;
        scene.CompleteBuild(object);
        return leader;
    }
    // Every load builds one leader object named "Leader<n>".
    void LoadScenesWithALeader(bool dontDestroyOnLoad) {
        // The loader keeps a pointer to the fixture and raises the counter before using it, so the
        // first load makes "Leader1" and the second "Leader2".
        engine.SetSceneLoader([this, dontDestroyOnLoad](Scene&, int) {
            AddLeader("Leader" + std::to_string(++loads), dontDestroyOnLoad);
        });
    }
    int loads = 0;
};

TEST_F(SingletonTest, TheFirstCreatedIsTheInstanceAndALaterOneLeavesAtTheEndOfTheFrame) {
    EXPECT_EQ(Leader::Instance(), nullptr);
    Leader& first = AddLeader("First");
    Leader& second = AddLeader("Second");
    Ref<SceneObject> secondObject = second.object().ref();
    auto keepSecond = second.shared_from_this();  // to read it after its removal
    EXPECT_EQ(Leader::Instance(), &first);
    // The duplicate is refused as the instance at once, but its object stays in the scene until
    // the frame ends.
    EXPECT_TRUE(secondObject.IsPresent());
    engine.Step();
    EXPECT_FALSE(secondObject.IsPresent());
    EXPECT_EQ(Leader::Instance(), &first);
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(second.starts, 0);  // a condemned duplicate never starts
    EXPECT_TRUE(log.lines.empty());

    scene.RemoveNow(first.object());
    // Removing the instance clears the registration without a frame in between, so the next leader
    // created can take its place.
    EXPECT_EQ(Leader::Instance(), nullptr);
    Leader& next = AddLeader("Next");
    EXPECT_EQ(Leader::Instance(), &next);
}

TEST_F(SingletonTest, StartPhasesSeeTheInstanceRegisteredOnCreation) {
    // The follower comes first in the scene, so only registration on creation explains it.
    auto& root = scene.CreateUnbuilt("Root");
    // Both objects hang under one unbuilt root, so a single CompleteBuild finishes them together
    // before the step that starts them.
    auto& follower = scene.CreateUnbuilt("Follower", &root.transform()).Add<Follower>();
    auto& leader = scene.CreateUnbuilt("Leader", &root.transform()).Add<Leader>();
    scene.CompleteBuild(root);
    engine.Step();
    EXPECT_EQ(follower.seenAtStart, &leader);
}

TEST_F(SingletonTest, AReloadRegistersTheNewScenesInstance) {
    LoadScenesWithALeader(false);
    engine.LoadSceneNow(0);
    Ref<Leader> old = platform::MakeRef(*Leader::Instance());
    engine.Step();
    // This load is carried out during the following Step, whereas LoadSceneNow above had built its
    // scene by the time it returned.
    engine.LoadScene(0);
    engine.Step();
    EXPECT_FALSE(old.IsPresent());
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(Leader::Instance(), nullptr);
    EXPECT_EQ(Leader::Instance()->object().name(), "Leader2");
}

TEST_F(SingletonTest, ASurvivingInstanceStaysAndTheReloadedDuplicateLeaves) {
    LoadScenesWithALeader(true);
    engine.LoadSceneNow(0);
    Leader* survivor = Leader::Instance();
    engine.Step();
    engine.LoadScene(0);
    engine.Step();
    // The survivor was registered first, so the "Leader2" built by the reload is the duplicate,
    // even though it belongs to the newer scene.
    EXPECT_EQ(Leader::Instance(), survivor);
    EXPECT_EQ(scene.FindObject("Leader1"), &survivor->object());
    ASSERT_NE(scene.FindObject("Leader2"), nullptr);  // removed at the end of the next frame
    engine.Step();
    EXPECT_EQ(scene.FindObject("Leader2"), nullptr);
    // Surviving a load does not start the component a second time.
    EXPECT_EQ(survivor->starts, 1);
}

TEST_F(SingletonTest, AnAssetIsLoadedFromTheWholeResourceSetOnce) {
    auto& resources = engine.Service<platform::Resources>();
    // With no asset in the resource set the lookup throws instead of returning null.
    EXPECT_THROW(Tuning::Instance(), std::runtime_error);
    EXPECT_THROW(Tuning::Instance(), std::runtime_error);  // nothing was stored

    resources.Add("Settings/B", MakeTuning(2));
    // Added second, but "A/Tuning" sorts before "Settings/B", so the asset with speed 1 is chosen
    // rather than the one with speed 2.
    resources.Add("A/Tuning", MakeTuning(1));
    auto first = Tuning::Instance();
    EXPECT_EQ(first->speed, 1);  // the first in path order
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Tuning"));
    EXPECT_EQ(Tuning::Instance(), first);
    // The count is still 1, because the second call returned the stored asset without repeating
    // the search that warned about two candidates.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(SingletonTest, ASingleAssetComesWithoutAWarningAndEachEngineLoadsItsOwn) {
    {
        // While this engine lives, Instance() answers from its resources although the fixture's
        // engine exists too. Once the block ends, the lookup goes to the fixture's engine and
        // gives 5, so the 6 was not carried over.
        Engine earlier;
        earlier.Service<platform::Resources>().Add("Tuning", MakeTuning(6));
        EXPECT_EQ(Tuning::Instance()->speed, 6);
    }
    engine.Service<platform::Resources>().Add("Tuning", MakeTuning(5));
    EXPECT_EQ(Tuning::Instance()->speed, 5);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SingletonTest, EachStartOfTheLaunchCounterAddsOneAndSaves) {
    auto& preferences = engine.Service<platform::Preferences>();
    engine.SetSceneLoader([](Scene& s, int) {
        auto& object = s.CreateUnbuilt("Kit");
        object.Add<GameKitCore>();
        s.CompleteBuild(object);
    });
    engine.LoadSceneNow(0);
    // The scene is built but no frame has run: counting belongs to the start phase, not to
    // creation.
    EXPECT_FALSE(preferences.HasKey("APP_LAUNCHES"));
    engine.Step();
    EXPECT_EQ(preferences.GetInt("APP_LAUNCHES"), 1);
    engine.LoadScene(0);
    // The frames cover both the pending load and the start of the counter that the load builds,
    // which takes the saved value from 1 to 2.
    engine.StepFrames(2);
    EXPECT_EQ(preferences.GetInt("APP_LAUNCHES"), 2);
    EXPECT_EQ(GameKitCore::Instance()->GetAppLaunches(), 2);
}

TEST_F(SingletonTest, TheLaunchCounterIsRegisteredForContentWithItsAuthoredFlag) {
    platform::ComponentRegistry registry;
    RegisterCoreComponents(registry);
    auto component = registry.CreateComponent("GameKitCore");
    ASSERT_NE(std::dynamic_pointer_cast<GameKitCore>(component), nullptr);

    // Its field list is the base's: dontDestroyOnLoad.
    struct Names : platform::ReferenceVisitor {
        std::vector<std::string> bools;
        using platform::ReferenceVisitor::Visit;
        // Overriding one overload would hide the others of the same name, which is why the
        // using-declaration above is needed. Fields of other types go to the base visitor and are
        // not recorded.
        void Visit(std::string_view name, bool&) override { bools.emplace_back(name); }
    } names;
    component->AcceptFields(names);
    // The whole list is compared, so a further bool field in the component would fail here.
    EXPECT_EQ(names.bools, std::vector<std::string>{"dontDestroyOnLoad"});
}

}  // namespace
