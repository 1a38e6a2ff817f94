// Removal at the end of the frame and at once, and references that read absent afterwards.
#include "SceneFixture.h"
#include "platform/scene/RefCache.h"

using namespace platform;
using scene_test::Journal;
using scene_test::Recorder;
using scene_test::SceneTest;

namespace {

// Removes its own object in the middle of its update and then writes to its own field, which works
// only while removal and freeing are separate steps.
class SelfRemover : public ComponentBase<SelfRemover> {
public:
    static constexpr std::string_view kTypeName = "SelfRemover";
    int afterwards = 0;

protected:
    void OnUpdate() override {
        scene().RemoveNow(object());
        afterwards = 1;  // memory stays valid until the end of the frame
    }
};

}  // namespace

TEST_F(SceneTest, RemovalAtTheEndOfTheFrameKeepsTheObjectUntilThen) {
    auto& object = scene.CreateObject("Doomed");
    auto& recorder = Add(object, "d");
    Ref<SceneObject> ref = object.ref();
    Ref<Recorder> componentRef = MakeRef(recorder);
    engine.Step();

    scene.Remove(object);
    scene.Remove(object);  // asking twice is harmless
    EXPECT_TRUE(ref.IsPresent());
    engine.Step();
    EXPECT_FALSE(ref.IsPresent());
    EXPECT_FALSE(componentRef.IsPresent());
    EXPECT_EQ(ref.Get(), nullptr);
    // Two requests, but the component hears of its removal once.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "d.remove"), 1);
}

TEST_F(SceneTest, ImmediateRemovalTakesTheWholeTreeAtOnce) {
    auto& parent = scene.CreateObject("Parent");
    auto& child = scene.CreateObject("Child", &parent.transform());
    Add(parent, "p");
    Add(child, "c");
    Ref<SceneObject> childRef = child.ref();
    // Drops the create and enable entries, so only what the removal causes is compared.
    Journal().clear();
    scene.RemoveNow(parent);
    EXPECT_FALSE(childRef.IsPresent());
    // Two passes over the tree, parent before child in each: everything is disabled before the
    // first remove is called.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"p.disable", "c.disable", "p.remove", "c.remove"}));
    EXPECT_TRUE(scene.Roots().empty());
    engine.Step();  // nothing left to run or free twice
}

TEST_F(SceneTest, ReachingThroughAnAbsentReferenceNamesWhatIsMissing) {
    Ref<Recorder> never;
    try {
        // The arrow itself must throw, before the write; FAIL is reached only if it does not.
        never->updates = 1;
        FAIL();
    } catch (const MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("Recorder"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("never set"), std::string::npos);
    }
    auto& object = scene.CreateObject("Gone");
    // Set once and then removed, unlike the reference above that was never set; both must throw.
    Ref<Recorder> removed = MakeRef(Add(object, "g"));
    scene.RemoveNow(object);
    EXPECT_THROW(*removed, MissingReferenceError);
}

TEST_F(SceneTest, AComponentMayRemoveItsOwnObjectAtOnceInsideItsPhase) {
    auto& object = scene.CreateObject("Self");
    Ref<SelfRemover> ref = MakeRef(object.Add<SelfRemover>());
    SelfRemover* raw = ref.Get();
    engine.Step();
    EXPECT_FALSE(ref.IsPresent());
    (void)raw;
}

TEST_F(SceneTest, DetachingAChildDropsItFromTheParentAtOnce) {
    auto& road = scene.CreateObject("Road");
    for (int i = 0; i < 5; ++i) {
        scene.CreateObject("Chunk" + std::to_string(i), &road.transform());
    }
    // Ends only because detaching shortens the child list at once. Remove alone leaves the child
    // in place until the frame's end, so the count would never reach 0.
    while (road.transform().ChildCount() > 0) {
        // Always index 0, since each detach moves the next child up. The object is fetched first
        // because it can no longer be reached through the road once detached.
        auto& first = road.transform().GetChild(0).object();
        first.transform().DetachFromParent();
        scene.Remove(first);
    }
    EXPECT_EQ(road.transform().ChildCount(), 0);
    // The road and its five detached chunks are all still there; the step then takes the chunks
    // and leaves the road.
    EXPECT_EQ(scene.ObjectCount(), 6u);
    engine.Step();
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SceneTest, ACachedReferenceSeesRemovalAndRepointingLikeTheReferenceItself) {
    auto& first = scene.CreateObject("First");
    auto& second = scene.CreateObject("Second");
    Ref<Recorder> ref = MakeRef(Add(first, "a"));
    // One cache serves every step below, so an answer kept from an earlier step would show as a
    // wrong result.
    RefCache<Recorder> cache;
    EXPECT_EQ(cache.Get(ref), ref.Get());
    // The same Ref variable now leads to another component, so the cache must notice the new
    // target and not just recognise the variable.
    ref = MakeRef(Add(second, "b"));
    EXPECT_EQ(cache.Get(ref), ref.Get());  // re-pointed
    scene.RemoveNow(second);
    EXPECT_EQ(cache.Get(ref), nullptr);  // removed at once
    EXPECT_THROW(cache.Require(ref), MissingReferenceError);
    EXPECT_EQ(cache.Get(Ref<Recorder>()), nullptr);
}
