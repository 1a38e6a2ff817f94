#include "platform/anim/HumanoidRig.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <stdexcept>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

struct BoneLayout {
    HumanBone bone;
    HumanBone parent;    // Hips names the character itself
    glm::vec3 position;  // local joint position at scale 1
};

// Parents come before their children. The legs' lengths put the soles at the character's origin.
constexpr std::array<BoneLayout, kHumanBoneCount> kLayout = {{
    {HumanBone::Hips, HumanBone::Hips, {0.0f, 0.95f, 0.0f}},
    {HumanBone::Spine, HumanBone::Hips, {0.0f, 0.10f, 0.0f}},
    {HumanBone::Chest, HumanBone::Spine, {0.0f, 0.25f, 0.0f}},
    {HumanBone::Head, HumanBone::Chest, {0.0f, 0.30f, 0.0f}},
    {HumanBone::UpperArmL, HumanBone::Chest, {-0.20f, 0.22f, 0.0f}},
    {HumanBone::LowerArmL, HumanBone::UpperArmL, {0.0f, -0.28f, 0.0f}},
    {HumanBone::UpperArmR, HumanBone::Chest, {0.20f, 0.22f, 0.0f}},
    {HumanBone::LowerArmR, HumanBone::UpperArmR, {0.0f, -0.28f, 0.0f}},
    {HumanBone::UpperLegL, HumanBone::Hips, {-0.10f, -0.05f, 0.0f}},
    {HumanBone::LowerLegL, HumanBone::UpperLegL, {0.0f, -0.45f, 0.0f}},
    {HumanBone::UpperLegR, HumanBone::Hips, {0.10f, -0.05f, 0.0f}},
    {HumanBone::LowerLegR, HumanBone::UpperLegR, {0.0f, -0.45f, 0.0f}},
}};

}  // namespace

HumanoidRig HumanoidRig::Build(SceneObject& character, float scale) {
    if (!(scale > 0.0f)) {
        throw std::invalid_argument("humanoid rig for '" + character.Path() +
                                    "': scale must be above 0");
    }
    HumanoidRig rig;
    for (const BoneLayout& layout : kLayout) {
        Transform& parent =
            layout.bone == HumanBone::Hips ? character.transform() : *rig.bone(layout.parent);
        SceneObject& bone =
            character.scene().CreateObject(std::string(BoneName(layout.bone)), &parent);
        bone.transform().SetLocalPosition(layout.position * scale);
        rig.set(layout.bone, &bone.transform());
    }
    if (auto* animator = character.FindComponent<Animator>()) {
        animator->Rebind();
    }
    return rig;
}

HumanoidRig HumanoidRig::Find(SceneObject& character) {
    HumanoidRig rig;
    std::vector<Transform*> stack;
    const auto& top = character.transform().children();
    stack.assign(top.rbegin(), top.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->IsRemoved()) {
            continue;
        }
        if (auto which = BoneFromName(t->object().name()); which && !rig.bone(*which)) {
            rig.set(*which, t);
        }
        const auto& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return rig;
}

bool HumanoidRig::complete() const {
    return std::all_of(bones_.begin(), bones_.end(),
                       [](const Transform* t) { return t != nullptr; });
}

}  // namespace platform
