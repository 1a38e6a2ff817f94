// Posing a crowd on worker threads: the same bones, states, carrying, log lines and follower
// calls as posing it on the calling thread alone, and change stamps every reader still sees.
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "platform/base/WorkerPool.h"
#include "platform/device/ScreenInfo.h"

using namespace platform;

namespace {

// What a follower saw when it ran.
struct Call {
    int character = 0;
    bool posed = false;
    glm::quat spine{1.0f, 0.0f, 0.0f, 0.0f};  // its own spine, as posing left it
    glm::vec3 neighbour{0.0f};                // the next character's object, carried or not yet
    friend bool operator==(const Call&, const Call&) = default;
};

// Aims the spine at a point as a soldier does, after noting what it found. One of them fails
// now and then, which the log tells.
class CrowdFollower : public ComponentBase<CrowdFollower> {
public:
    static constexpr std::string_view kTypeName = "CrowdFollower";
    std::vector<Call>* calls = nullptr;
    int character = 0;
    const Transform* neighbour = nullptr;
    bool fail = false;

    void AfterPosing(Animator& animator, bool posed) {
        Transform& spine = *animator.GetBoneTransform(HumanBone::Spine);
        calls->push_back({character, posed, spine.localRotation(), neighbour->position()});
        if (fail) {
            throw std::runtime_error("jammed");
        }
        spine.LookAt(transform().position() + glm::vec3(3.0f, 1.0f, 20.0f));
    }
};

// A crowd of soldiers and carried enemies in its own engine, some out of view, some small on
// the screen, posed by the given number of workers.
class Crowd {
public:
    static constexpr int kSize = 3 * static_cast<int>(AnimationSystem::kCrowdChunk) + 40;

    explicit Crowd(unsigned workerCount) : workers_(workerCount) {
        engine_.log().SetConsole(false);
        log_.Attach(engine_.log());
        engine_.Service<ScreenInfo>().SetSize(540, 960);
        auto& system = engine_.scene().System<AnimationSystem>();
        system.SetWorkers(workers_);
        const glm::mat4 view =
            glm::lookAtLH(glm::vec3(0, 3, -10), glm::vec3(0, 1, 10), glm::vec3(0, 1, 0));
        const glm::mat4 projection =
            glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 500.0f);
        system.SetCullingView(ViewVolume(projection * view));
        for (int i = 0; i < kSize; ++i) {
            Add(i);
        }
        for (int i = 0; i < kSize; ++i) {
            followers_[static_cast<std::size_t>(i)]->neighbour =
                &objects_[static_cast<std::size_t>((i + 1) % kSize)]->transform();
        }
    }

    // Runs `frames` frames; between them the game changes states, switches characters and adds
    // new ones, as a level does.
    void Run(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            Script(frame);
            engine_.Step();
        }
    }

    std::vector<Call> calls;
    const LogCapture& log() const { return log_; }
    std::size_t size() const { return objects_.size(); }
    const SceneObject& object(std::size_t i) const { return *objects_[i]; }
    Animator& animator(std::size_t i) const { return *animators_[i]; }

private:
    void Add(int i) {
        Scene& scene = engine_.scene();
        auto& object = scene.CreateObject("Character " + std::to_string(i));
        HumanoidRig::Build(object);
        auto& animator = object.Add<Animator>();
        const bool enemy = i % 5 == 0;
        animator.clipSet = enemy ? ClipSet::Enemy : ClipSet::Soldier;
        animator.cullOffscreen = i % 3 != 0;
        animator.SetInteger("State", i % 11 == 0 ? 0 : 1);
        animator.SetFloat("RunSpeed", enemy ? 0.5f : 2.0f + 0.01f * static_cast<float>(i % 7));
        animator.SetBool("Shoot", i % 2 == 0);
        // Rows running away from the camera, a few far off to the side (out of view).
        const float x = i % 13 == 0 ? 80.0f : static_cast<float>(i % 20) - 10.0f;
        object.transform().SetPosition({x, 0.0f, static_cast<float>(i / 20) * 2.0f});
        object.transform().SetRotation(
            QuatFromEuler({0.0f, static_cast<float>(i % 9) * 20.0f, 0.0f}));
        auto& follower = object.Add<CrowdFollower>();
        follower.calls = &calls;
        follower.character = i;
        follower.neighbour = &object.transform();
        animator.SetPoseFollower(follower);
        objects_.push_back(&object);
        animators_.push_back(&animator);
        followers_.push_back(&follower);
    }

    void Script(int frame) {
        const auto each = [&](int every, int offset, auto&& change) {
            for (std::size_t i = static_cast<std::size_t>(offset); i < objects_.size();
                 i += static_cast<std::size_t>(every)) {
                change(*animators_[i], i);
            }
        };
        switch (frame) {
            case 4:  // deaths both ways, and enemies striking (a blow plays out over frames)
                each(17, 2, [](Animator& a, std::size_t i) { a.SetInteger("State", 3 + (i & 1)); });
                each(25, 5, [](Animator& a, std::size_t) { a.SetInteger("State", 2); });
                break;
            case 6:  // a state the clips lack (a warning), enemies back to running
                each(31, 8, [](Animator& a, std::size_t) { a.SetInteger("State", 9); });
                each(25, 5, [](Animator& a, std::size_t) { a.SetInteger("State", 1); });
                break;
            case 8:  // characters switched off, new ones made, some stop shooting
                each(40, 3, [](Animator& a, std::size_t) { a.SetEnabled(false); });
                each(9, 1, [](Animator& a, std::size_t) { a.SetBool("Shoot", false); });
                for (int i = 0; i < 30; ++i) {
                    Add(static_cast<int>(objects_.size()));
                    followers_.back()->neighbour = &objects_.front()->transform();
                }
                followers_[7]->fail = true;
                break;
            case 10:  // switched on again, the failing follower mended
                each(40, 3, [](Animator& a, std::size_t) { a.SetEnabled(true); });
                followers_[7]->fail = false;
                break;
            default:
                break;
        }
    }

    WorkerPool workers_;  // outlives the engine that uses it
    Engine engine_;
    LogCapture log_;
    std::vector<SceneObject*> objects_;
    std::vector<Animator*> animators_;
    std::vector<CrowdFollower*> followers_;
};

std::vector<std::string> Lines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines) {
        lines.push_back(line.text);
    }
    return lines;
}

}  // namespace

TEST(CrowdPosingTest, WorkersPoseACrowdExactlyAsTheCallingThreadAlone) {
    Crowd alone(0);
    Crowd shared(3);
    alone.Run(20);
    shared.Run(20);

    ASSERT_EQ(alone.size(), shared.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        Animator& a = alone.animator(i);
        Animator& b = shared.animator(i);
        EXPECT_EQ(a.currentState(), b.currentState()) << i;
        EXPECT_EQ(a.currentClip(), b.currentClip()) << i;
        EXPECT_EQ(a.IsFading(), b.IsFading()) << i;
        EXPECT_TRUE(alone.object(i).transform().position() ==
                    shared.object(i).transform().position())
            << "carried alike, " << i;
        for (std::size_t bone = 0; bone < kHumanBoneCount; ++bone) {
            const Transform& x = *a.GetBoneTransform(static_cast<HumanBone>(bone));
            const Transform& y = *b.GetBoneTransform(static_cast<HumanBone>(bone));
            EXPECT_TRUE(x.localRotation() == y.localRotation()) << i << " " << bone;
            EXPECT_TRUE(x.localPosition() == y.localPosition()) << i << " " << bone;
        }
    }
    EXPECT_TRUE(alone.calls == shared.calls) << "the followers ran alike, in the same order";
    EXPECT_EQ(Lines(alone.log()), Lines(shared.log()));
    // The script did show: posed and unposed calls, a warning and a follower's failure.
    EXPECT_TRUE(alone.log().Contains("no State 9"));
    EXPECT_TRUE(alone.log().Contains("jammed"));
    const auto posed = std::count_if(alone.calls.begin(), alone.calls.end(),
                                     [](const Call& c) { return c.posed; });
    EXPECT_GT(posed, 0);
    EXPECT_LT(static_cast<std::size_t>(posed), alone.calls.size());
}

// Readers of change stamps (the physics sync) compare them with the latest stamp they saw: the
// bones a crowd's posing wrote must be newer than that, and a later write newer still.
TEST(CrowdPosingTest, BonesPosedByWorkersStampNewerThanAnyStampSeenBefore) {
    for (unsigned workers : {0u, 3u}) {
        Crowd crowd(workers);
        crowd.Run(3);
        // A runner posed every frame (it asks for no culling).
        Transform& leg = *crowd.animator(6).GetBoneTransform(HumanBone::UpperLegL);
        const glm::quat before = leg.localRotation();
        const std::uint64_t seen = Transform::LatestChangeStamp();
        crowd.Run(1);
        ASSERT_NE(leg.localRotation(), before) << workers;
        const std::uint64_t posed = leg.changeStamp();
        EXPECT_GT(posed, seen) << workers;
        EXPECT_LE(posed, Transform::LatestChangeStamp()) << workers;
        leg.SetLocalPosition(leg.localPosition() + glm::vec3(0.0f, 0.1f, 0.0f));
        EXPECT_GT(leg.changeStamp(), posed) << workers;
    }
}
