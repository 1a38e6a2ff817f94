#pragma once
// Dresses a humanoid rig (platform/anim/HumanoidRig.h) with MeshRenderer parts on its bones:
// a box pelvis and torso, a sphere head and limb capsules, so that a character built in code
// or from content without meshes of its own can be seen. Bones that are missing get nothing.

#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace platform {

struct HumanoidColors {
    Color body;   // pelvis, torso and upper arms
    Color limbs;  // forearms and legs
    Color head;

    // One colour for the clothes (legs a shade darker) and a skin tone for the head.
    static HumanoidColors Uniform(Color clothes);
};

// `scale` is the scale the rig was built with.
void DressHumanoid(SceneObject& character, const HumanoidColors& colors, float scale = 1.0f);

}  // namespace platform
