#pragma once
// Transform: a scene object's place in the hierarchy and in space. Local position, rotation
// (quaternion) and scale relative to the parent; world values are composed on demand by walking
// up the (shallow) parent chain.
//
// Axes: x right, y up, z forward. Euler angles are degrees, applied roll (z), then pitch (x),
// then yaw (y): rotation = yaw * pitch * roll.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/CacheLine.h"

namespace platform {

class SceneObject;

// Aligned to a cache line: what posing and world-pose walks read and write is exactly its first
// line, so touching a transform costs one line, not two.
class alignas(kCacheLine) Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }
    // Defined in SceneObject.h, inline: references test it on every access.
    inline bool IsRemoved() const;
    std::shared_ptr<Transform> shared() const;

    // Hierarchy
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Re-parents (nullptr detaches). With keepWorld the world pose stays as it was.
    void SetParent(Transform* newParent, bool keepWorld = true);
    void DetachFromParent() { SetParent(nullptr, true); }
    bool IsChildOf(const Transform& ancestor) const;
    Transform* Find(std::string_view path) const;  // "child/grandchild" below this one

    // Local pose
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Touch();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Touch();
    }
    glm::vec3 localEuler() const;
    void SetLocalEuler(glm::vec3 degrees);

    // World pose
    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 worldEuler() const;
    void SetWorldEuler(glm::vec3 degrees);
    glm::vec3 worldScale() const;
    // Position, rotation and lossy scale together, in one walk up the parent chain.
    struct WorldPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    WorldPose worldPose() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 ToWorld(glm::vec3 local) const;
    glm::vec3 ToLocal(glm::vec3 world) const;
    // A point given in the parent's space, in this transform's: the last step of ToLocal, so
    // that `t.ParentToLocal(t.parent()->ToLocal(w))` is exactly `t.ToLocal(w)`. Callers that
    // bring many points into the children of one parent undo the shared chain once.
    glm::vec3 ParentToLocal(glm::vec3 point) const {
        return (glm::inverse(localRotation_) * (point - localPosition_)) / localScale_;
    }

    // Turns so that forward points at the target, with the given up as the world up.
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

    // Grows whenever this transform's local pose or parent changes. A cache of world poses
    // (physics) compares it, along the parent chain, with LatestChangeStamp() at its last sync
    // to skip objects that have not moved.
    std::uint64_t changeStamp() const { return changeStamp_; }
    static std::uint64_t LatestChangeStamp() { return latestStamp_; }
    // Several writes may share one stamp taken for them by NewChangeStamp(), when nothing
    // reads stamps between them: writes made on several threads at once (posing a crowd) then
    // count up no shared counter. The stamp is newer than any LatestChangeStamp() seen before
    // it was taken, and every later write stamps higher, so each reader still sees the change.
    static std::uint64_t NewChangeStamp() { return ++latestStamp_; }
    void SetLocalPosition(glm::vec3 p, std::uint64_t stamp) {
        localPosition_ = p;
        changeStamp_ = stamp;
    }
    void SetLocalRotation(glm::quat q, std::uint64_t stamp) {
        localRotation_ = glm::normalize(q);
        changeStamp_ = stamp;
    }
    // The newest change stamp on the chain from this transform to its root: it grows whenever
    // the world pose may have changed.
    std::uint64_t chainChangeStamp() const {
        std::uint64_t stamp = 0;
        for (const Transform* t = this; t != nullptr; t = t->parent_) {
            stamp = stamp > t->changeStamp_ ? stamp : t->changeStamp_;
        }
        return stamp;
    }
    // Grows whenever a child joins, leaves or moves in the child order: lists made from the
    // children compare it to know they still hold.
    std::uint64_t childListVersion() const { return childListVersion_; }

private:
    friend struct LayoutCheck<Transform>;
    friend class SceneObject;
    friend class Scene;
    void RemoveChild(Transform* child);
    void Touch() { changeStamp_ = ++latestStamp_; }
    void ChildListChanged() { ++childListVersion_; }

    // What posing and world-pose walks read and write comes first, together (the first 64
    // bytes); the child list after it.
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t changeStamp_ = ++latestStamp_;
    std::vector<Transform*> children_;
    std::uint64_t childListVersion_ = 0;
    static inline std::uint64_t latestStamp_ = 0;
};

// Euler helpers in the convention above.
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace platform
