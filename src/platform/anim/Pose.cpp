#include "platform/anim/Pose.h"

namespace platform {

Pose Blend(const Pose& from, const Pose& to, float weight) {
    Pose out;
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
        out.bones[i].rotation = glm::slerp(from.bones[i].rotation, to.bones[i].rotation, weight);
        out.bones[i].offset = glm::mix(from.bones[i].offset, to.bones[i].offset, weight);
    }
    return out;
}

}  // namespace platform
