#pragma once
// Small rules the Bullet world's files share: how a broadphase proxy leads back to its entry,
// when a body carries a collider along, and when a pose read back is our own write.

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BulletWorld.h"

namespace platform::detail {

inline ColliderEntry& EntryOfProxy(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return *static_cast<ColliderEntry*>(object->getUserPointer());
}

inline bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body carries the colliders below it along: they never push it or report against it.
inline bool Carries(const ColliderEntry& body, const ColliderEntry& other) {
    return body.rigid != nullptr && other.owner->transform().IsChildOf(body.owner->transform());
}

// Our own write of a body's pose read back through the transform, give or take rounding.
inline bool SamePose(glm::vec3 p, glm::quat q, glm::vec3 writtenP, glm::quat writtenQ) {
    const float tolerance = 1e-4f * (1.0f + glm::length(writtenP));
    return glm::length(p - writtenP) <= tolerance &&
           std::abs(glm::dot(q, writtenQ)) >= 1.0f - 1e-6f;
}

}  // namespace platform::detail
