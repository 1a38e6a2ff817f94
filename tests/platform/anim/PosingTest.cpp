// Posing: when it runs in the frame, which clip each State plays, pace, fades and travel.
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "AnimFixture.h"

using namespace platform;
using anim_test::AngleBetween;
using anim_test::AnimTest;

namespace {

// Turns the spine after the frame's updates, as a soldier aiming at an enemy does, and notes
// what the spine looked like before it did.
class SpineAimer : public ComponentBase<SpineAimer> {
public:
    static constexpr std::string_view kTypeName = "SpineAimer";
    Animator* animator = nullptr;
    glm::quat aim = QuatFromEuler({0, 52, 0});
    std::vector<glm::quat> seen;

protected:
    void OnAfterUpdate() override {
        Transform* spine = animator->GetBoneTransform(HumanBone::Spine);
        seen.push_back(spine->localRotation());
        spine->SetLocalRotation(aim);
    }
};

}  // namespace

TEST_F(AnimTest, ASpineTurnedAfterTheUpdatesHoldsForTheFrameAndPosingRedoesItNextFrame) {
    auto c = MakeCharacter("Soldier");
    c.animator.SetInteger("State", 1);
    c.animator.SetFloat("RunSpeed", 2.0f);
    auto& aimer = c.object.Add<SpineAimer>();
    aimer.animator = &c.animator;

    for (int frame = 0; frame < 30; ++frame) {
        engine.Step();
        // What the frame ends with (what is drawn) is the aim, not the running clip's spine.
        EXPECT_LT(AngleBetween(c.bone(HumanBone::Spine).localRotation(), aimer.aim), 1e-3f);
    }
    // Every frame the aimer found the clip's pose again, not last frame's aim.
    ASSERT_EQ(aimer.seen.size(), 30u);
    for (const glm::quat& posed : aimer.seen) {
        EXPECT_GT(AngleBetween(posed, aimer.aim), 20.0f);
    }
}

// The same turn made by a component that follows the animator's posing. It also runs while its
// character is out of view and unposed, and it may switch animators off or on mid-walk.
class SpineFollower : public ComponentBase<SpineFollower> {
public:
    static constexpr std::string_view kTypeName = "SpineFollower";
    glm::quat aim = QuatFromEuler({0, 52, 0});
    std::vector<glm::quat> seen;
    std::vector<bool> posed;
    std::function<void()> alsoDo;

    void AfterPosing(Animator& animator, bool wasPosed) {
        posed.push_back(wasPosed);
        Transform* spine = animator.GetBoneTransform(HumanBone::Spine);
        seen.push_back(spine->localRotation());
        spine->SetLocalRotation(aim);
        if (alsoDo) {
            alsoDo();
        }
    }
};

TEST_F(AnimTest, AFollowerTurnsTheFreshPoseEvenOutOfViewAndMaySwitchAnimatorsMidWalk) {
    auto a = MakeCharacter("A");
    auto b = MakeCharacter("B");
    auto c = MakeCharacter("C");
    for (auto* character : {&a, &b, &c}) {
        character->animator.SetInteger("State", 1);
        character->animator.SetFloat("RunSpeed", 2.0f);
    }
    auto& follower = a.object.Add<SpineFollower>();
    a.animator.SetPoseFollower(follower);
    int frame = 0;
    follower.alsoDo = [&] {
        // Frame 3: B, later in the walk, is switched off; frame 6: on again, posed at once.
        if (frame == 3 || frame == 6) {
            b.animator.SetEnabled(frame == 6);
        }
    };
    std::vector<glm::quat> bLegs, cLegs;
    for (frame = 0; frame < 10; ++frame) {
        engine.Step();
        EXPECT_LT(AngleBetween(a.bone(HumanBone::Spine).localRotation(), follower.aim), 1e-3f);
        bLegs.push_back(b.bone(HumanBone::UpperLegL).localRotation());
        cLegs.push_back(c.bone(HumanBone::UpperLegL).localRotation());
    }
    for (const glm::quat& posed : follower.seen) {
        EXPECT_GT(AngleBetween(posed, follower.aim), 20.0f);
    }
    for (int f = 1; f < 10; ++f) {
        EXPECT_GT(AngleBetween(cLegs[f], cLegs[f - 1]), 0.05f) << "C posed every frame, " << f;
        const bool bPosed = AngleBetween(bLegs[f], bLegs[f - 1]) > 0.05f;
        EXPECT_EQ(bPosed, f < 3 || f >= 6) << "B posed while on (at once when switched on), " << f;
    }

    // Out of view: the bones keep their pose, the follower still runs.
    a.animator.cullOffscreen = true;
    a.object.transform().SetPosition({100, 0, 0});
    CullByAViewOfTheOrigin();
    follower.seen.clear();
    follower.posed.clear();
    engine.StepFrames(3);
    EXPECT_EQ(follower.posed, (std::vector<bool>{false, false, false}));

    // Once it stops following, the clip's spine holds again.
    a.animator.StopPoseFollower();
    a.object.transform().SetPosition({0, 0, 0});
    engine.Step();
    EXPECT_GT(AngleBetween(a.bone(HumanBone::Spine).localRotation(), follower.aim), 20.0f);
    EXPECT_EQ(follower.seen.size(), 3u);
}

TEST_F(AnimTest, RunningMovesTheLimbsEveryFrameAndStandingKeepsThemNearRest) {
    auto runner = MakeCharacter("Runner");
    auto stander = MakeCharacter("Stander");
    runner.animator.SetInteger("State", 1);
    runner.animator.SetFloat("RunSpeed", 1.0f);
    stander.animator.SetFloat("RunSpeed", 1.0f);
    engine.Step();
    float widestStride = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        const glm::quat before = runner.bone(HumanBone::UpperLegL).localRotation();
        engine.Step();
        const glm::quat after = runner.bone(HumanBone::UpperLegL).localRotation();
        EXPECT_GT(AngleBetween(before, after), 0.05f) << "frame " << frame;
        widestStride = std::max(widestStride, AngleBetween(after, glm::quat(1, 0, 0, 0)));
        EXPECT_LT(
            AngleBetween(stander.bone(HumanBone::UpperLegL).localRotation(), glm::quat(1, 0, 0, 0)),
            1.0f);
    }
    EXPECT_GT(widestStride, 30.0f);
}

TEST_F(AnimTest, StateSelectsTheClipOfTheCharactersSet) {
    struct Case {
        ClipSet set;
        int state;
        std::string_view clip;
    };
    const Case cases[] = {
        {ClipSet::Soldier, 0, "Stand"},        {ClipSet::Soldier, 1, "Run"},
        {ClipSet::Soldier, 3, "FallBackward"}, {ClipSet::Soldier, 4, "FallForward"},
        {ClipSet::Enemy, 0, "Idle"},           {ClipSet::Enemy, 1, "Run"},
        {ClipSet::Enemy, 2, "Strike"},         {ClipSet::Enemy, 3, "Dead"},
    };
    std::vector<Character> characters;
    for (const Case& c : cases) {
        characters.push_back(MakeCharacter("C", c.set));
    }
    engine.Step();  // every one enters State 0
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        characters[i].animator.SetInteger("State", cases[i].state);
    }
    engine.Step();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(characters[i].animator.currentClip(), cases[i].clip)
            << EnumName(cases[i].set).value() << " State " << cases[i].state;
        EXPECT_EQ(characters[i].animator.currentState(), cases[i].state);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AnimTest, AStateWithoutAClipKeepsTheCurrentOneAndSaysSoOnce) {
    auto soldier = MakeCharacter("Soldier");
    soldier.animator.SetInteger("State", 1);
    engine.Step();
    soldier.animator.SetInteger("State", 2);  // soldiers have no State 2
    engine.StepFrames(10);
    EXPECT_EQ(soldier.animator.currentClip(), "Run");
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("the Soldier clips have no State 2; Run plays on"));

    // Entering with such a State starts from State 0's clip.
    auto late = MakeCharacter("Late");
    late.animator.SetInteger("State", 7);
    engine.Step();
    EXPECT_EQ(late.animator.currentClip(), "Stand");
}

// At RunSpeed 2 the stride reaches in n frames what RunSpeed 1 reaches in 2n.
TEST_F(AnimTest, RunSpeedScalesThePaceOfTheRun) {
    auto slow = MakeCharacter("Slow");
    auto fast = MakeCharacter("Fast");
    auto still = MakeCharacter("Still");
    for (auto* c : {&slow, &fast, &still}) {
        c->animator.SetInteger("State", 1);
    }
    slow.animator.SetFloat("RunSpeed", 1.0f);
    fast.animator.SetFloat("RunSpeed", 2.0f);
    std::vector<glm::quat> slowLeg, fastLeg, stillLeg;
    for (int frame = 0; frame < 80; ++frame) {
        engine.Step();
        slowLeg.push_back(slow.bone(HumanBone::UpperLegR).localRotation());
        fastLeg.push_back(fast.bone(HumanBone::UpperLegR).localRotation());
        stillLeg.push_back(still.bone(HumanBone::UpperLegR).localRotation());
    }
    // From frame 20 on both are past the fade into the run.
    for (int n = 20; n < 40; ++n) {
        EXPECT_LT(AngleBetween(fastLeg[n - 1], slowLeg[2 * n - 1]), 0.05f) << "frame " << n;
        EXPECT_LT(AngleBetween(stillLeg[n], stillLeg[20]), 1e-4f);
    }
    EXPECT_GT(AngleBetween(fastLeg[30], slowLeg[30]), 1.0f);
}

TEST_F(AnimTest, AStateChangeFadesInsteadOfJumping) {
    auto faded = MakeCharacter("Faded");
    auto cut = MakeCharacter("Cut");
    cut.animator.crossFadeSeconds = 0.0f;
    for (auto* c : {&faded, &cut}) {
        c->animator.SetInteger("State", 1);
        c->animator.SetFloat("RunSpeed", 1.0f);
    }
    // Run until the legs are far apart, then stand.
    for (int frame = 0; frame < 200; ++frame) {
        engine.Step();
        if (AngleBetween(faded.bone(HumanBone::UpperLegL).localRotation(), glm::quat(1, 0, 0, 0)) >
            35.0f) {
            break;
        }
    }
    const glm::quat fadedBefore = faded.bone(HumanBone::UpperLegL).localRotation();
    const glm::quat cutBefore = cut.bone(HumanBone::UpperLegL).localRotation();
    faded.animator.SetInteger("State", 0);
    cut.animator.SetInteger("State", 0);
    engine.Step();
    EXPECT_LT(AngleBetween(fadedBefore, faded.bone(HumanBone::UpperLegL).localRotation()), 5.0f);
    EXPECT_GT(AngleBetween(cutBefore, cut.bone(HumanBone::UpperLegL).localRotation()), 30.0f);
    EXPECT_TRUE(faded.animator.IsFading());
    EXPECT_FALSE(cut.animator.IsFading());

    engine.StepSeconds(faded.animator.crossFadeSeconds);
    EXPECT_FALSE(faded.animator.IsFading());
    EXPECT_LT(AngleBetween(faded.bone(HumanBone::UpperLegL).localRotation(),
                           cut.bone(HumanBone::UpperLegL).localRotation()),
              0.5f);
}

TEST_F(AnimTest, ABlowPlaysItsWholeSwingUnlessDeathCutsItShort) {
    auto enemy = MakeCharacter("Enemy", ClipSet::Enemy);
    enemy.animator.SetInteger("State", 1);
    engine.Step();
    // The game asks for a blow for one frame, then goes back to chasing.
    enemy.animator.SetInteger("State", 2);
    engine.Step();
    enemy.animator.SetInteger("State", 1);
    engine.StepSeconds(0.5);
    EXPECT_EQ(enemy.animator.currentClip(), "Strike");
    engine.StepSeconds(0.15);
    EXPECT_EQ(enemy.animator.currentClip(), "Run");

    enemy.animator.SetInteger("State", 2);
    engine.StepFrames(3);
    enemy.animator.SetInteger("State", 3);
    engine.Step();
    EXPECT_EQ(enemy.animator.currentClip(), "Dead");
}

// Deaths end lying on the ground: hit from the front on the back, head behind; into a wall
// face down, head ahead. The characters face +z.
TEST_F(AnimTest, DeathsFallTheWayTheyWereKilled) {
    struct Case {
        ClipSet set;
        int state;
        float headSide;  // the sign of the head's z once down
    };
    const Case cases[] = {
        {ClipSet::Soldier, 3, -1.0f}, {ClipSet::Soldier, 4, 1.0f}, {ClipSet::Enemy, 3, -1.0f}};
    std::vector<Character> characters;
    for (const Case& c : cases) {
        characters.push_back(MakeCharacter("Dying", c.set));
        characters.back().animator.SetInteger("State", c.state);
    }
    engine.StepSeconds(2.0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Character& c = characters[i];
        EXPECT_LT(c.bone(HumanBone::Hips).position().y, 0.35f);
        EXPECT_LT(c.bone(HumanBone::Head).position().y, 0.5f);
        EXPECT_GT(cases[i].headSide * c.bone(HumanBone::Head).position().z, 0.5f);
    }
}

TEST_F(AnimTest, TheEnemyRunCarriesItAlongItsFacingAtRunSpeedTimesCarrySpeed) {
    auto enemy = MakeCharacter("Enemy", ClipSet::Enemy);
    auto soldier = MakeCharacter("Soldier");
    enemy.object.transform().SetWorldEuler({0, 180, 0});  // facing -z
    for (auto* c : {&enemy, &soldier}) {
        c->animator.SetInteger("State", 1);
        c->animator.SetFloat("RunSpeed", 0.5f);
    }
    engine.StepSeconds(0.5);  // past the fade into the run
    const glm::vec3 start = enemy.object.transform().position();
    engine.StepSeconds(1.0);
    const glm::vec3 travelled = enemy.object.transform().position() - start;
    EXPECT_NEAR(travelled.z, -3.5f, 0.01f);  // 0.5 * 7 units a second
    EXPECT_NEAR(travelled.x, 0.0f, 1e-4f);
    EXPECT_NEAR(travelled.y, 0.0f, 1e-4f);
    // Soldiers are moved by their squad, never by their run; a struck enemy stands its ground.
    EXPECT_EQ(soldier.object.transform().position(), glm::vec3(0.0f));
    enemy.animator.SetInteger("State", 0);
    engine.StepSeconds(0.5);
    const glm::vec3 idle = enemy.object.transform().position();
    engine.StepSeconds(0.5);
    EXPECT_EQ(enemy.object.transform().position(), idle);
}

TEST_F(AnimTest, ShootRaisesASoldiersArmsToAim) {
    auto aiming = MakeCharacter("Aiming");
    auto relaxed = MakeCharacter("Relaxed");
    auto enemy = MakeCharacter("Enemy", ClipSet::Enemy);
    aiming.animator.SetBool("Shoot", true);
    enemy.animator.SetBool("Shoot", true);
    engine.StepSeconds(0.5);
    EXPECT_GT(AngleBetween(aiming.bone(HumanBone::UpperArmR).localRotation(),
                           relaxed.bone(HumanBone::UpperArmR).localRotation()),
              45.0f);
    // The arm points forward, ahead of the shoulder.
    const Transform& arm = aiming.bone(HumanBone::UpperArmR);
    EXPECT_GT(arm.ToWorld({0, -0.28f, 0}).z - arm.position().z, 0.2f);

    // Dead soldiers drop their aim, whatever the flag says.
    aiming.animator.SetInteger("State", 3);
    engine.StepSeconds(0.5);
    EXPECT_LT(arm.ToWorld({0, -0.28f, 0}).z - arm.position().z, 0.2f);
}

// With a view set, a character that asks for culling and stands out of sight keeps its clock,
// state and carrying but is not posed; in sight again, it is posed at once.
TEST_F(AnimTest, ACharacterOutOfViewRunsOnUnposedUntilItIsSeen) {
    auto seen = MakeCharacter("Seen");
    auto hidden = MakeCharacter("Hidden", ClipSet::Enemy);
    auto always = MakeCharacter("Always");
    hidden.object.transform().SetPosition({100, 0, 0});
    always.object.transform().SetPosition({-100, 0, 0});
    seen.animator.cullOffscreen = hidden.animator.cullOffscreen = true;
    CullByAViewOfTheOrigin();
    std::vector<glm::quat> rest;
    for (auto* c : {&seen, &hidden, &always}) {
        rest.push_back(c->bone(HumanBone::UpperLegL).localRotation());
        c->animator.SetInteger("State", 1);
        c->animator.SetFloat("RunSpeed", 0.5f);
    }
    engine.StepSeconds(0.6);
    EXPECT_GT(AngleBetween(seen.bone(HumanBone::UpperLegL).localRotation(), rest[0]), 1.0f);
    EXPECT_EQ(hidden.bone(HumanBone::UpperLegL).localRotation(), rest[1]);
    EXPECT_GT(AngleBetween(always.bone(HumanBone::UpperLegL).localRotation(), rest[2]), 1.0f);
    EXPECT_EQ(hidden.animator.currentClip(), "Run");
    EXPECT_GT(hidden.object.transform().position().z, 1.0f);  // its run still carries it

    hidden.object.transform().SetPosition({0, 0, 0});
    engine.Step();
    EXPECT_GT(AngleBetween(hidden.bone(HumanBone::UpperLegL).localRotation(), rest[1]), 1.0f);
}

// The run leaves the head at rest and holds a shooting soldier's arms in the aim, so posing finds
// nothing to write there: until something else turns or moves them, which the next posing undoes.
TEST_F(AnimTest, ABoneTheClipHoldsStillIsPutBackAfterSomethingElseMovedIt) {
    auto c = MakeCharacter("Runner");
    c.animator.SetInteger("State", 1);
    c.animator.SetFloat("RunSpeed", 2.0f);
    c.animator.SetBool("Shoot", true);
    engine.StepFrames(20);  // the aim is fully raised by now
    for (HumanBone which : {HumanBone::Head, HumanBone::UpperArmR, HumanBone::LowerArmL}) {
        Transform& bone = c.bone(which);
        const glm::quat heldRotation = bone.localRotation();
        const glm::vec3 heldPosition = bone.localPosition();
        const auto stamp = bone.changeStamp();
        engine.Step();
        EXPECT_EQ(bone.changeStamp(), stamp)
            << BoneName(which) << ": nothing changed, nothing written";

        bone.SetLocalRotation(QuatFromEuler({0, 40, 0}));
        bone.SetLocalPosition(heldPosition + glm::vec3(0, 0.1f, 0));
        engine.Step();
        EXPECT_EQ(bone.localRotation(), heldRotation) << BoneName(which);
        EXPECT_EQ(bone.localPosition(), heldPosition) << BoneName(which);
    }
}
