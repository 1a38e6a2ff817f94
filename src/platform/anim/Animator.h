#pragma once
// Animator: named integer, float and flag parameters that drive the procedural clips of a
// humanoid rig (HumanoidRig.h). The game writes "State", "RunSpeed" and "Shoot"; the clip set
// (ClipSet.h) says what they mean. Posing happens once a frame in the animation posing step,
// after tweens and before the after-update phases, so a bone turned in an after-update phase
// (a soldier aiming its spine) keeps that turn until the next frame's posing.
//
// Bones come from the authored references ("hips", "spine", ...) or, where those are unset,
// from the bones named as in HumanBone.h below the animator's object. They are looked up when
// first needed; each bone's local pose at that moment is its rest pose.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/anim/ClipSet.h"
#include "platform/anim/HumanBone.h"
#include "platform/anim/Pose.h"
#include "platform/anim/RestPose.h"
#include "platform/scene/Component.h"

namespace platform {

class AnimationSystem;
class Animator;

// A component that adjusts an animator's bones once a frame, after they are posed: its
// `AfterPosing(Animator&, bool posed)` runs right after each posing step of the animator it
// follows, also when that posing was culled (`posed` false: the bones kept their last pose).
// It runs after the frame's updates, routines and tweens, like an after-update phase.
template <typename C>
concept PoseFollower = std::is_base_of_v<Component, C> &&
    requires(C& follower, Animator& animator, bool posed) {
    follower.AfterPosing(animator, posed);
};

class alignas(kCacheLine) Animator : public ComponentBase<Animator> {
public:
    static constexpr std::string_view kTypeName = "Animator";
    // Field names of the bone references, in HumanBone order.
    static constexpr std::array<std::string_view, kHumanBoneCount> kBoneFields = {
        "hips", "spine",    "chest", "head",  "armL", "forearmL",
        "armR", "forearmR", "legL",  "shinL", "legR", "shinR",
    };

    ClipSet clipSet = ClipSet::Soldier;
    // Seconds over which one state's pose fades into the next.
    float crossFadeSeconds = 0.15f;
    // World units per second that a carrying run (the enemy's) moves the character along its
    // facing at "RunSpeed" 1.
    float carrySpeed = 7.0f;
    // Left unposed while out of the camera's view, and posed less often while small in it (see
    // AnimationSystem.h).
    bool cullOffscreen = false;
    // The bone references (authored) are declared at the end: posing's own fields come first.

    template <typename V>
    void VisitFields(V& v) {
        v("clipSet", clipSet);
        v("crossFadeSeconds", crossFadeSeconds);
        v("carrySpeed", carrySpeed);
        v("cullOffscreen", cullOffscreen);
        for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
            v(kBoneFields[i], bones[i]);
        }
    }

    Animator() = default;
    // A copy takes the authored fields and the parameters, never the playback or the binding.
    Animator(const Animator& other);

    // Parameters. One never set reads as 0, 0.0 or false.
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // One component at a time follows the posing. The follower stops it before it is switched
    // off or removed (the animator never reaches a follower that went).
    template <PoseFollower C>
    void SetPoseFollower(C& follower) {
        followerComponent_ = &follower;
        // A plain call: no virtual dispatch through a base that sits on a line of its own.
        afterPosing_ = [](Component& c, Animator& animator, bool posed) {
            static_cast<C&>(c).C::AfterPosing(animator, posed);
        };
    }
    void StopPoseFollower() {
        followerComponent_ = nullptr;
        afterPosing_ = nullptr;
    }
    bool IsFollowedBy(const Component& component) const { return followerComponent_ == &component; }

    // The bone's transform, or nullptr when the rig has no such bone.
    Transform* GetBoneTransform(HumanBone bone);
    // Looks the bones up again (after the rig below the object changed). Bones it already had
    // keep their rest pose; new ones take their current local pose as rest.
    void Rebind();

    // What is playing: the clip's name ("Run"), the "State" value it stands for, and whether a
    // cross-fade into it is still under way. Empty before the first posing.
    std::string_view currentClip() const;
    int currentState() const { return state_; }
    bool IsFading() const { return fade_ < 1.0f; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    friend struct LayoutCheck<Animator>;
    // One frame of posing: follow "State", advance the clip, write the bones, carry. Unseen, the
    // bones keep their pose; seen but not `due`, they keep it too unless a fresh pose is called
    // for (a new state, a first posing, being switched on, coming back into view). True when the
    // bones were written.
    bool Animate(float deltaTime, bool seen = true, bool due = true);
    // Nothing to bind, no state to follow: Advance and Carry are the whole of its Animate.
    bool Settled() const { return bound_ && clip_ != nullptr && stateParameter_ == state_; }
    // Animate's clocks and posing, without the binding, the state and the carrying. What it
    // reads and writes is the animator's own and its bones': several animators may advance at
    // once on different threads. The bones written take `stamp`, or one of their own for all
    // of them when it is 0.
    bool Advance(float deltaTime, bool seen, bool due, std::uint64_t stamp);
    void EnsureBound();
    void FollowState();
    void Enter(const Clip& clip, int state, bool fade);
    // The bound bones, refreshed after a removal, asked for ahead of WritePose.
    void PrefetchBones();
    void WritePose(const Pose& pose, std::uint64_t stamp);
    void Carry(float deltaTime);

    // The base pose at the current clocks, before aiming.
    Pose BasePose() const;

    // What posing reads and writes every frame comes first, together; what is looked at only
    // when something changes comes after.
    // The parameters the clips read every frame are fields; any other name goes to the lists.
    static constexpr std::string_view kState = "State";
    static constexpr std::string_view kRunSpeed = "RunSpeed";
    static constexpr std::string_view kShoot = "Shoot";
    int stateParameter_ = 0;
    float runSpeedParameter_ = 0.0f;
    bool shootParameter_ = false;
    bool bound_ = false;
    const Clip* clip_ = nullptr;
    int state_ = 0;
    float time_ = 0.0f;
    float stride_ = 0.0f;
    float fade_ = 1.0f;
    float fromCarry_ = 0;  // how much the pose faded out of carried the character
    float carry_ = 0;      // how much the current blend carries
    float aim_ = 0.0f;
    float height_ = 1.0f;
    // Where it falls in the staggering of posing at lower rates, and whether its bones wait for
    // a fresh pose whatever the rate.
    std::uint32_t poseSlot_ = 0;
    bool mustPose_ = true;
    Component* followerComponent_ = nullptr;
    void (*afterPosing_)(Component&, Animator&, bool) = nullptr;
    std::shared_ptr<const RestPose> rest_;  // shared by characters of the same rig
    // The bound bones as plain pointers, checked again only after a tracked object went (a
    // reference check per bone per frame shows in a crowd's frame). Only a posing reads them:
    // lines of their own, asked for once a posing is under way.
    std::uint64_t posedBonesCheckedAt_ = ~std::uint64_t{0};
    alignas(kCacheLine) std::array<Transform*, kHumanBoneCount> posedBones_{};

    std::array<Ref<Transform>, kHumanBoneCount> boundBones_;
    Pose from_;  // the pose being faded out of
    std::vector<std::pair<std::string, int>> integers_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, bool>> flags_;
    std::vector<int> warnedStates_;
    bool registered_ = false;  // in its posing step's list (no search of a crowd's list needed)

public:
    // Authored bone references, in HumanBone order; unset ones are found by name.
    std::array<Ref<Transform>, kHumanBoneCount> bones;
};

}  // namespace platform
