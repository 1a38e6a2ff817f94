#pragma once
// CrowdScene: the game scene with a squad of N soldiers in the triangle formation running down
// an endless road, 50 enemies carried along ahead of it that chase and strike it, the soldiers
// shooting back, and the camera raised and drawn back so that every soldier is in view (so
// every soldier is posed and drawn, none culled). Soldiers and enemies cannot die, so the
// numbers hold for as long as it runs. The native benchmark (bench/crowd.cpp) and the browser's
// benchmark page step the same scene.

#include <filesystem>
#include <memory>

#include "platform/engine/Engine.h"

namespace platform {
class ContentResources;
class SceneObject;
}  // namespace platform

namespace bench {

class CrowdScene {
public:
    static constexpr int kEnemies = 50;

    CrowdScene(const std::filesystem::path& content, int soldiers);

    // Presses play and runs `seconds` (the soldiers reach their places, the guns spread their
    // shots out).
    void WarmUp(double seconds);
    // One fixed 60 Hz frame, the camera kept on the squad first.
    void Step();

    platform::Engine& engine() { return engine_; }
    int soldiers() const;
    int bullets();

private:
    void AddEnemies();
    void FollowSquad();

    platform::Engine engine_;
    std::shared_ptr<platform::ContentResources> resources_;
    platform::SceneObject* camera_ = nullptr;
    glm::vec3 cameraOffset_{0.0f};
};

}  // namespace bench
