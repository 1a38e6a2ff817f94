#pragma once
// Collider: a contact volume on a scene object. It follows the object's world pose (parents and
// lossy scale included) and takes part in the scene's PhysicsWorld while it is active and enabled:
// overlap queries find it, and if it or the other side of a pair is a trigger, both objects hear
// OnTriggerContact when the pair begins to overlap (see PhysicsWorld.h).
//
// Shapes, in the object's local space, centred on `center`:
//   Sphere      `radius`; scaled by the largest axis of the lossy scale
//   Box         `size` (full extents)
//   Capsule     `radius`, `height` (total, caps included) along local y
//   Cylinder    `radius`, `height` along local y
//   ConvexMesh  the convex hull of `vertices` (no vertices: a single point)
// Negative dimensions count as their magnitude.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace platform {

class PhysicsWorld;
namespace detail {
class BulletWorld;
struct ColliderEntry;
}  // namespace detail

enum class ColliderShape { Sphere, Box, Capsule, Cylinder, ConvexMesh };

}  // namespace platform

SR_ENUM_NAMES(platform::ColliderShape, Sphere, Box, Capsule, Cylinder, ConvexMesh);

namespace platform {

class alignas(kCacheLine) Collider : public ComponentBase<Collider> {
public:
    static constexpr std::string_view kTypeName = "Collider";

    Collider() = default;
    // A copy takes the shape and the trigger flag, never the registration.
    Collider(const Collider& other);

    template <typename V>
    void VisitFields(V& v) {
        v("shape", shape_);
        v("center", center_);
        v("size", size_);
        v("radius", radius_);
        v("height", height_);
        v("vertices", vertices_);
        v("isTrigger", isTrigger_);
    }

    ColliderShape shape() const { return shape_; }
    glm::vec3 center() const { return center_; }
    glm::vec3 size() const { return size_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    bool IsTrigger() const { return isTrigger_; }

    // Setters take effect at once, also for queries made later in the same frame.
    void SetShape(ColliderShape shape);
    void SetCenter(glm::vec3 center);
    void SetSize(glm::vec3 size);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetTrigger(bool isTrigger);

    // Taking part in the physics world (the component is enabled and its object active).
    bool IsRegistered() const { return entry_ != nullptr; }
    // A number that grows with every registration (0 while unregistered): registration order.
    std::uint64_t registration() const { return serial_; }

    // Calls `listener` each time this collider is switched off (SetEnabled(false) while its
    // object is active), for as long as `owner` is present: for code that waits for that
    // instead of asking every frame. Hiding or removing the object is not switching off. The
    // listener runs inside SetEnabled, wherever that was called (a contact handler, often).
    void WhenSwitchedOff(Component& owner, std::function<void()> listener);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class detail::BulletWorld;
    void Changed();

    ColliderShape shape_ = ColliderShape::Box;
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    std::vector<glm::vec3> vertices_;
    bool isTrigger_ = false;

    // Registration, owned by the world.
    PhysicsWorld* world_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
    std::uint64_t serial_ = 0;  // grows with every registration; 0 while unregistered

    struct SwitchOffListener {
        Ref<Component> owner;
        std::function<void()> call;
    };
    std::vector<SwitchOffListener> switchOffListeners_;  // not copied with the collider
};

}  // namespace platform
