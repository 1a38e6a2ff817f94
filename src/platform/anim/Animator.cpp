#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Clips.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

// A handful of parameters per animator: a flat list beats a tree for finding them.
template <typename T>
T Read(const std::vector<std::pair<std::string, T>>& values, std::string_view name) {
    for (const auto& [key, value] : values) {
        if (key == name) {
            return value;
        }
    }
    return T{};
}

template <typename T>
void Write(std::vector<std::pair<std::string, T>>& values, std::string_view name, T value) {
    for (auto& [key, stored] : values) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    values.emplace_back(std::string(name), value);
}

constexpr glm::quat kUnturned{1.0f, 0.0f, 0.0f, 0.0f};

float Smooth(float u) {
    return u * u * (3.0f - 2.0f * u);
}

// Moves `value` toward `target` by at most `step`.
float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

Animator::Animator(const Animator& other)
    : ComponentBase<Animator>(other),
      clipSet(other.clipSet),
      crossFadeSeconds(other.crossFadeSeconds),
      carrySpeed(other.carrySpeed),
      cullOffscreen(other.cullOffscreen),
      stateParameter_(other.stateParameter_),
      runSpeedParameter_(other.runSpeedParameter_),
      shootParameter_(other.shootParameter_),
      integers_(other.integers_),
      floats_(other.floats_),
      flags_(other.flags_),
      bones(other.bones) {}

void Animator::SetInteger(std::string_view name, int value) {
    if (name == kState) {
        stateParameter_ = value;
    } else {
        Write(integers_, name, value);
    }
}
void Animator::SetFloat(std::string_view name, float value) {
    if (name == kRunSpeed) {
        runSpeedParameter_ = value;
    } else {
        Write(floats_, name, value);
    }
}
void Animator::SetBool(std::string_view name, bool value) {
    if (name == kShoot) {
        shootParameter_ = value;
    } else {
        Write(flags_, name, value);
    }
}
int Animator::GetInteger(std::string_view name) const {
    return name == kState ? stateParameter_ : Read(integers_, name);
}
float Animator::GetFloat(std::string_view name) const {
    return name == kRunSpeed ? runSpeedParameter_ : Read(floats_, name);
}
bool Animator::GetBool(std::string_view name) const {
    return name == kShoot ? shootParameter_ : Read(flags_, name);
}

std::string_view Animator::currentClip() const {
    return clip_ != nullptr ? clip_->name : std::string_view{};
}

void Animator::OnEnable() {
    // Switched off, its bones may hold a pose from several frames back: the next posing is due.
    mustPose_ = true;
    scene().System<AnimationSystem>().Register(*this);
}

void Animator::OnDisable() {
    // The system may already be gone while the scene itself is torn down.
    if (auto* system = scene().FindSystem<AnimationSystem>()) {
        system->Unregister(*this);
    }
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    EnsureBound();
    return boundBones_[BoneIndex(bone)].Get();
}

void Animator::EnsureBound() {
    if (!bound_) {
        Rebind();
    }
}

void Animator::Rebind() {
    bound_ = true;
    mustPose_ = true;
    posedBonesCheckedAt_ = ~std::uint64_t{0};
    const HumanoidRig found = HumanoidRig::Find(object());
    RestPose rest = rest_ ? *rest_ : RestPose{};
    std::string missing;
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        const auto which = static_cast<HumanBone>(i);
        Transform* bone = bones[i] ? bones[i].Get() : found.bone(which);
        if (bone == nullptr) {
            boundBones_[i] = nullptr;
            missing += (missing.empty() ? "" : ", ") + std::string(BoneName(which));
            continue;
        }
        bone->object().TrackRemoval();
        if (boundBones_[i].Get() != bone) {
            boundBones_[i] = MakeRef(*bone);
            rest[i] = {bone->localPosition(), bone->localRotation()};
        }
    }
    // A shooting soldier's arms hold the full aim frame after frame.
    for (const clips::AimTurn& aim : clips::FullAim()) {
        rest[BoneIndex(aim.bone)].SetSteadyTurn(aim.turn);
    }
    rest_ = scene().System<AnimationSystem>().restPoses().Share(rest);
    const float hips = rest[BoneIndex(HumanBone::Hips)].position.y;
    height_ = boundBones_[BoneIndex(HumanBone::Hips)] && hips > 0.0f ? hips : 1.0f;
    if (!missing.empty()) {
        scene().log().Warning("Animator on '" + object().Path() + "': no bone " + missing +
                              " below it (by reference or by name); posing leaves them out");
    }
}

bool Animator::Animate(float deltaTime, bool seen, bool due) {
    EnsureBound();
    const Clip* clipBefore = clip_;
    const int stateBefore = state_;
    FollowState();
    // A new state shows at once (a death starts falling the frame it happens), whatever the rate.
    const bool entered = clip_ != clipBefore || state_ != stateBefore;
    const bool posed = Advance(deltaTime, seen, due || entered, 0);
    Carry(deltaTime);
    return posed;
}

bool Animator::Advance(float deltaTime, bool seen, bool due, std::uint64_t stamp) {
    time_ += deltaTime;
    stride_ += deltaTime * clip_->stridesPerSecond * runSpeedParameter_;
    fade_ = crossFadeSeconds > 0.0f ? std::min(1.0f, fade_ + deltaTime / crossFadeSeconds) : 1.0f;
    const float weight = Smooth(fade_);
    const float carries = clip_->carries ? 1.0f : 0.0f;
    carry_ = fade_ < 1.0f ? fromCarry_ + (carries - fromCarry_) * weight : carries;
    const bool aims = AimsWhileShooting(clipSet);
    if (aims) {
        const float target = shootParameter_ && !clip_->terminal ? 1.0f : 0.0f;
        const float step = crossFadeSeconds > 0.0f ? deltaTime / crossFadeSeconds : 1.0f;
        aim_ = Approach(aim_, target, step);
    }

    const bool posed = seen && (due || mustPose_);
    if (posed) {
        // Ask for the bones before sampling the clip, so that their loads overlap it.
        PrefetchBones();
        Pose pose = BasePose();
        if (aims) {
            clips::ApplyAim(pose, Smooth(aim_));
        }
        WritePose(pose, stamp);
    }
    // Out of view the bones go stale: the first frame back in view poses them.
    mustPose_ = !seen;
    return posed;
}

void Animator::FollowState() {
    const int wanted = stateParameter_;
    if (clip_ == nullptr) {
        // The entry state plays at once; a State without a clip starts from State 0's clip.
        if (const Clip* entry = FindClip(clipSet, wanted)) {
            Enter(*entry, wanted, false);
            return;
        }
        Enter(*FindClip(clipSet, 0), 0, false);
    }
    if (wanted == state_) {
        return;
    }
    const Clip* next = FindClip(clipSet, wanted);
    if (next == nullptr) {
        if (std::find(warnedStates_.begin(), warnedStates_.end(), wanted) == warnedStates_.end()) {
            warnedStates_.push_back(wanted);
            scene().log().Warning("Animator on '" + object().Path() + "': the " +
                                  std::string(EnumName(clipSet).value_or("?")) +
                                  " clips have no State " + std::to_string(wanted) + "; " +
                                  std::string(clip_->name) + " plays on");
        }
        return;
    }
    if (clip_->playsOut && time_ < clip_->length && !next->terminal) {
        return;
    }
    Enter(*next, wanted, true);
}

Pose Animator::BasePose() const {
    Pose pose = clip_->sample({.time = time_, .stride = stride_, .height = height_});
    if (fade_ < 1.0f) {
        return Blend(from_, pose, Smooth(fade_));
    }
    return pose;
}

void Animator::Enter(const Clip& clip, int state, bool fade) {
    if (fade) {
        // The clocks still stand where the last posing sampled them: this is that pose, made
        // again rather than kept from every frame.
        from_ = BasePose();
        fromCarry_ = carry_;
        fade_ = 0.0f;
    } else {
        fade_ = 1.0f;
    }
    clip_ = &clip;
    state_ = state;
    time_ = 0.0f;
    stride_ = 0.0f;
}

void Animator::PrefetchBones() {
    if (posedBonesCheckedAt_ != SceneObject::TrackedRemovals()) {
        posedBonesCheckedAt_ = SceneObject::TrackedRemovals();
        for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
            posedBones_[i] = boundBones_[i].Get();
        }
    }
    // Each bone is an object of its own: ask for all of them at once, so that their loads
    // overlap instead of coming one after the other.
    for (Transform* bone : posedBones_) {
        if (bone != nullptr) {
            __builtin_prefetch(bone, 1);
        }
    }
}

void Animator::WritePose(const Pose& pose, std::uint64_t stamp) {
    const RestPose& rest = *rest_;
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        Transform* bone = posedBones_[i];
        if (bone == nullptr) {
            continue;
        }
        // Only what changes is written: most bones keep their rest position, and some their
        // rest rotation or their steady turn, the whole clip long. A bone someone else turned
        // or moved since holds another value and is written again.
        const BonePose& posed = pose.bones[i];
        const RestBone& at = rest[i];
        bool held = false;
        if (posed.rotation == kUnturned) {
            held = bone->localRotation() == at.heldRotation;
        } else if (posed.rotation == at.steadyTurn) {
            held = bone->localRotation() == at.steadyHeld;
        }
        if (!held) {
            stamp = stamp != 0 ? stamp : Transform::NewChangeStamp();
            bone->SetLocalRotation(at.rotation * posed.rotation, stamp);
        }
        const glm::vec3 position = at.position + posed.offset;
        if (bone->localPosition() != position) {
            stamp = stamp != 0 ? stamp : Transform::NewChangeStamp();
            bone->SetLocalPosition(position, stamp);
        }
    }
}

void Animator::Carry(float deltaTime) {
    const float distance = carry_ * carrySpeed * runSpeedParameter_ * deltaTime;
    if (distance == 0.0f) {
        return;
    }
    // Along the facing, flattened: a character that looks up or down still runs on the ground.
    Transform& body = transform();
    glm::vec3 heading = body.forward();
    heading.y = 0.0f;
    const float length = glm::length(heading);
    if (length < 1e-6f) {
        return;
    }
    body.SetPosition(body.position() + heading / length * distance);
}

// What the posing step reads of every animator, posed or not, stays within the three lines it
// asks for ahead (AnimationSystem::AfterTweens); the bone list takes the next two.
template <>
struct LayoutCheck<Animator> {
    SR_FIELDS_WITHIN_LINES(Animator, posedBonesCheckedAt_, 3)
    SR_FIELDS_WITHIN_LINES(Animator, posedBones_, 5)
};

}  // namespace platform
