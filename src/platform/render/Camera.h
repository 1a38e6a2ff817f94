#pragma once
// Camera: the perspective view the scene is seen through, from the object's world position
// along its forward (+z) axis with its up (+y) axis up; +x is to the right on screen.
// `fieldOfView` is vertical, in degrees. The scene's camera is its active Camera (the first one
// when there are several); after each frame's late updates it hands its view to the animation
// step, which leaves characters out of sight unposed (AnimationSystem.h).

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace platform {

class Camera : public ComponentBase<Camera> {
public:
    static constexpr std::string_view kTypeName = "Camera";

    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 400.0f;

    template <typename V>
    void VisitFields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClip", nearClip);
        v("farClip", farClip);
    }

    // World to view space (x right, y up, z forward: depth grows away from the camera).
    glm::mat4 ViewMatrix() const;
    // View to clip space for a screen of `aspect` = width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The screen pixel of a world point (origin at the bottom-left, y up; z is the distance
    // in front of the camera), or nothing when the point is behind it.
    std::optional<glm::vec3> WorldToScreenPoint(glm::vec3 world, int width, int height) const;

    // The field of view, clips and aspect made usable: a field within 1 to 179 degrees,
    // a near clip above 0 and a far clip beyond it.
    struct Lens {
        float fieldOfView;
        float nearClip;
        float farClip;
    };
    Lens SafeLens() const;

    RegistrySlot registrySlot;

protected:
    void OnEnable() override { scene().System<RenderRegistry>().cameras.Add(*this); }
    void OnDisable() override;
    void OnAfterUpdate() override;
};

// The camera matrices of a pose, shared by Camera and a frame without one.
glm::mat4 ViewFromPose(glm::vec3 position, glm::quat rotation);
glm::mat4 PerspectiveFor(const Camera::Lens& lens, float aspect);

}  // namespace platform
