#pragma once
// HumanoidRig: the bone transforms of a humanoid character. Bones are plain scene objects below
// the character, named as in HumanBone.h:
//
//   Hips ─ Spine ─ Chest ─ Head
//   │              ├ ArmL ─ ForearmL
//   │              └ ArmR ─ ForearmR
//   ├ LegL ─ ShinL
//   └ LegR ─ ShinR
//
// Every bone's origin is its joint; limbs hang along their bone's -y, the figure faces +z and
// stands on the character's origin. Meshes are attached by the renderer, not here.

#include <array>

#include "platform/anim/HumanBone.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class HumanoidRig {
public:
    // Height of a rig built with scale 1, from the soles to the top of the head.
    static constexpr float kHeight = 1.8f;

    HumanoidRig() = default;

    // Creates the twelve bones under `character` (Hips as its child), sized by `scale`, and
    // rebinds the character's Animator, if it has one, to them. Call it once per character.
    static HumanoidRig Build(SceneObject& character, float scale = 1.0f);
    // The bones found by name below `character` (depth first, the first match wins); absent
    // bones read as nullptr.
    static HumanoidRig Find(SceneObject& character);

    Transform* bone(HumanBone which) const { return bones_[BoneIndex(which)]; }
    void set(HumanBone which, Transform* transform) { bones_[BoneIndex(which)] = transform; }
    bool complete() const;

private:
    std::array<Transform*, kHumanBoneCount> bones_{};
};

}  // namespace platform
