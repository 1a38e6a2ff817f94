#pragma once
// CameraManager: on the camera. While the game runs it keeps the camera at the height and
// distance from the squad that the scene starts with, and at world x 0; in every other state the
// camera stays where it is (so it stops at the finish line).

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

namespace game {

class CameraManager : public platform::ComponentBase<CameraManager> {
public:
    static constexpr std::string_view kTypeName = "CameraManager";

    glm::vec3 Offset() const { return offset; }

protected:
    void OnStart() override;
    // After every frame's updates, so that the squad has moved for the frame.
    void OnAfterUpdate() override;

private:
    glm::vec3 offset{0.0f};  // camera position minus squad position, taken on start
};

}  // namespace game
