/*
 * Builds the view and projection matrices of a camera and uses them to place world points on
 * screen and to give the animation step its culling view. Lens values pass through SafeLens before
 * each projection the camera makes, so unusable fields are replaced on use while the stored ones
 * stay as set.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationSystem.h"
#include "platform/device/ScreenInfo.h"

namespace platform {

glm::mat4 ViewFromPose(glm::vec3 position, glm::quat rotation) {
    // The camera's own axes are view space's axes, so the view is the inverse of its pose.
    const glm::mat3 axes = glm::mat3_cast(glm::normalize(rotation));
    // The transpose of a pure rotation is its inverse; this relies on the quaternion having been
    // normalised.
    const glm::mat3 inverse = glm::transpose(axes);
    glm::mat4 view(inverse);
    // Moves the camera's position to the origin: an unrotated camera at (0, 0, -10) gets
    // translation (0, 0, 10), so the world origin lies at depth 10.
    view[3] = glm::vec4(-(inverse * position), 1.0f);
    return view;
}

glm::mat4 PerspectiveFor(const Camera::Lens& lens, float aspect) {
    const float safeAspect = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
    // Left-handed: view space looks along +z, which maps to depth -1 (near) to 1 (far).
    return glm::perspectiveLH_NO(glm::radians(lens.fieldOfView), safeAspect, lens.nearClip,
                                 lens.farClip);
}

void Camera::OnAfterUpdate() {
    const auto& cameras = scene().System<RenderRegistry>().cameras.items();
    // Only the camera at the front of the list sets the culling view, so several active cameras do
    // not overwrite each other.
    if (cameras.empty() || cameras.front() != this) {
        return;
    }
    float aspect = 9.0f / 16.0f;
    if (const auto* screen = scene().services().Find<ScreenInfo>()) {
        // A height of 0 gives infinity or NaN here, which PerspectiveFor replaces with an aspect
        // of 1.
        aspect = static_cast<float>(screen->width()) / static_cast<float>(screen->height());
    }
    const glm::mat4 viewProjection = PerspectiveFor(SafeLens(), aspect) * ViewMatrix();
    scene().System<AnimationSystem>().SetCullingView(ViewVolume(viewProjection));
}

void Camera::OnDisable() {
    scene().System<RenderRegistry>().cameras.Remove(*this);
    // Until another camera hands its view over, everything is posed.
    if (auto* animation = scene().FindSystem<AnimationSystem>()) {
        animation->SetCullingView(std::nullopt);
    }
}

Camera::Lens Camera::SafeLens() const {
    Lens lens{fieldOfView, nearClip, farClip};
    // Tested before the clamp because NaN would pass through it; infinity also becomes 60, not
    // 179.
    if (!std::isfinite(lens.fieldOfView)) {
        lens.fieldOfView = 60.0f;
    }
    lens.fieldOfView = std::clamp(lens.fieldOfView, 1.0f, 179.0f);
    if (!std::isfinite(lens.nearClip) || lens.nearClip <= 0.0f) {
        lens.nearClip = 0.01f;
    }
    // Must follow the near clip's repair, as it compares with the final value: near 500 with far
    // 400 gives far 1500.
    if (!std::isfinite(lens.farClip) || lens.farClip <= lens.nearClip) {
        lens.farClip = lens.nearClip + 1000.0f;
    }
    return lens;
}

glm::mat4 Camera::ViewMatrix() const {
    return ViewFromPose(transform().position(), transform().rotation());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return PerspectiveFor(SafeLens(), aspect);
}

std::optional<glm::vec3> Camera::WorldToScreenPoint(glm::vec3 world, int width, int height) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    // In this projection clip.w equals the view depth, so turning away z <= 0 also keeps the
    // division below from dividing by zero.
    if (view.z <= 0.0f || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const glm::vec4 clip =
        ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * view;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1 to 1 onto the screen's pixels: ndc.x 0.5 at width 800 gives 600. Points outside the
    // view are not rejected, so x and y can fall below 0 or beyond the screen size.
    return glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                     (ndc.y * 0.5f + 0.5f) * static_cast<float>(height), view.z);
}

}  // namespace platform
