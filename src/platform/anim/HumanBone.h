#pragma once
// HumanBone: the bones of the small humanoid rig every animated character carries, and the
// object names they go by below the character.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
};

inline constexpr std::size_t kHumanBoneCount = 12;

// Object names of the bones, in HumanBone order.
inline constexpr std::array<std::string_view, kHumanBoneCount> kHumanBoneNames = {
    "Hips", "Spine",    "Chest", "Head",  "ArmL", "ForearmL",
    "ArmR", "ForearmR", "LegL",  "ShinL", "LegR", "ShinR",
};

constexpr std::size_t BoneIndex(HumanBone bone) {
    return static_cast<std::size_t>(bone);
}
constexpr std::string_view BoneName(HumanBone bone) {
    return kHumanBoneNames[BoneIndex(bone)];
}
constexpr std::optional<HumanBone> BoneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        if (kHumanBoneNames[i] == name) {
            return static_cast<HumanBone>(i);
        }
    }
    return std::nullopt;
}

}  // namespace platform
