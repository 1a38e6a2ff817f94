/*
 * Attaches simple mesh parts to a character's bones from one fixed table. Each entry names a bone,
 * a shape, a size, an offset and which of the character's colours it takes. DressHumanoid looks
 * the bones up through the rig, then adds one renderer for each table entry whose bone exists.
 */
#include "platform/render/HumanoidLook.h"

#include "platform/anim/HumanoidRig.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

// Darkens only the colour channels, so (1, 0.5, 0) gives (0.72, 0.36, 0). All three parts take the
// alpha of the clothes, so a see-through character fades as a whole.
HumanoidColors HumanoidColors::Uniform(Color clothes) {
    const Color darker(glm::vec3(clothes) * 0.72f, clothes.a);
    return {clothes, darker, Color(1.0f, 0.82f, 0.66f, clothes.a)};
}

void DressHumanoid(SceneObject& character, const HumanoidColors& colors, float scale) {
    struct Part {
        HumanBone bone;
        MeshKind kind;
        glm::vec3 size;
        glm::vec3 offset;
        // A pointer to a member rather than a colour, so the constant table serves any
        // HumanoidColors.
        Color HumanoidColors::*color;
    };
    // Sized to the rig's joints: soles at the origin, the top of the head at 1.8.
    static constexpr Part kParts[] = {
        {HumanBone::Hips, MeshKind::Box, {0.34f, 0.20f, 0.22f}, {0, 0, 0}, &HumanoidColors::limbs},
        {HumanBone::Spine,
         MeshKind::Box,
         {0.32f, 0.26f, 0.21f},
         {0, 0.12f, 0},
         &HumanoidColors::body},
        {HumanBone::Chest,
         MeshKind::Box,
         {0.44f, 0.34f, 0.25f},
         {0, 0.13f, 0},
         &HumanoidColors::body},
        {HumanBone::Head,
         MeshKind::Sphere,
         {0.27f, 0.29f, 0.27f},
         {0, 0.1f, 0},
         &HumanoidColors::head},
        {HumanBone::UpperArmL,
         MeshKind::Limb,
         {0.12f, 0.31f, 0.12f},
         {0, 0.02f, 0},
         &HumanoidColors::body},
        {HumanBone::LowerArmL,
         MeshKind::Limb,
         {0.10f, 0.30f, 0.10f},
         {0, 0.02f, 0},
         &HumanoidColors::limbs},
        {HumanBone::UpperArmR,
         MeshKind::Limb,
         {0.12f, 0.31f, 0.12f},
         {0, 0.02f, 0},
         &HumanoidColors::body},
        {HumanBone::LowerArmR,
         MeshKind::Limb,
         {0.10f, 0.30f, 0.10f},
         {0, 0.02f, 0},
         &HumanoidColors::limbs},
        {HumanBone::UpperLegL,
         MeshKind::Limb,
         {0.16f, 0.48f, 0.16f},
         {0, 0.02f, 0},
         &HumanoidColors::limbs},
        {HumanBone::LowerLegL,
         MeshKind::Limb,
         {0.14f, 0.47f, 0.14f},
         {0, 0.0f, 0},
         &HumanoidColors::limbs},
        {HumanBone::UpperLegR,
         MeshKind::Limb,
         {0.16f, 0.48f, 0.16f},
         {0, 0.02f, 0},
         &HumanoidColors::limbs},
        {HumanBone::LowerLegR,
         MeshKind::Limb,
         {0.14f, 0.47f, 0.14f},
         {0, 0.0f, 0},
         &HumanoidColors::limbs},
    };
    const HumanoidRig rig = HumanoidRig::Find(character);
    for (const Part& part : kParts) {
        Transform* bone = rig.bone(part.bone);
        if (bone == nullptr) {
            continue;
        }
        // Nothing here looks for parts from an earlier call, so dress a character once.
        auto& renderer = bone->object().Add<MeshRenderer>();
        renderer.mesh = part.kind;
        renderer.size = part.size * scale;
        // Size and offset must scale together or the parts would slide off their joints: at scale
        // 2 the head is 0.58 high and sits 0.2 above its bone.
        renderer.offset = part.offset * scale;
        renderer.color = colors.*part.color;
    }
}

}  // namespace platform
