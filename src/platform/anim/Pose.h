#pragma once
// Pose: where every bone of the humanoid rig stands relative to its rest pose. A clip produces
// one per frame; the animator writes it to the bones as rest rotation * rotation and rest
// position + offset, so nothing a pose leaves untouched drifts from the rest pose.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/HumanBone.h"

namespace platform {

struct BonePose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // after the rest rotation, in the bone's frame
    glm::vec3 offset{0.0f};                      // added to the rest position, parent's frame
};

struct Pose {
    std::array<BonePose, kHumanBoneCount> bones{};

    BonePose& operator[](HumanBone bone) { return bones[BoneIndex(bone)]; }
    const BonePose& operator[](HumanBone bone) const { return bones[BoneIndex(bone)]; }
};

// `from` at weight 0, `to` at weight 1: rotations along the shortest arc, offsets linearly.
Pose Blend(const Pose& from, const Pose& to, float weight);

// A turn of `degrees` about a bone's own axis. About x, positive tips a bone's +y toward +z
// (forward): a hanging arm or leg swings backward, a spine leans forward. Inline: a clip makes
// several a frame for every character.
inline glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}
inline glm::quat TurnX(float degrees) {
    return Turn(degrees, {1.0f, 0.0f, 0.0f});
}
inline glm::quat TurnY(float degrees) {
    return Turn(degrees, {0.0f, 1.0f, 0.0f});
}
inline glm::quat TurnZ(float degrees) {
    return Turn(degrees, {0.0f, 0.0f, 1.0f});
}

}  // namespace platform
