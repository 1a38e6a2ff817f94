#pragma once
// Internal: a transform's world pose in one walk up its parent chain, and whether that chain has
// changed since a given change stamp.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Transform.h"

namespace platform::detail {

struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // lossy: the product of the chain's local scales
};

// The same pose as Transform::position(), rotation() and lossyScale(), composed once.
inline WorldPose ComposeWorldPose(const Transform& transform) {
    WorldPose pose{transform.localPosition(), transform.localRotation(), transform.localScale()};
    for (const Transform* t = transform.parent(); t != nullptr; t = t->parent()) {
        pose.position = t->localPosition() + t->localRotation() * (t->localScale() * pose.position);
        pose.rotation = t->localRotation() * pose.rotation;
        pose.scale = t->localScale() * pose.scale;
    }
    return pose;
}

// The newest change stamp on the chain from `transform` to its root.
inline std::uint64_t ChainStamp(const Transform& transform) {
    std::uint64_t stamp = 0;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        stamp = stamp > t->changeStamp() ? stamp : t->changeStamp();
    }
    return stamp;
}

}  // namespace platform::detail
