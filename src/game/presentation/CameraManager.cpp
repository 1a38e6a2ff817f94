#include "game/presentation/CameraManager.h"

#include "game/flow/GameManager.h"
#include "game/squad/Squad.h"

namespace game {

void CameraManager::OnStart() {
    offset = transform().position() - Squad::Require().transform().position();
}

void CameraManager::OnAfterUpdate() {
    GameManager* manager = GameManager::Instance();
    Squad* squad = Squad::Instance();
    if (manager == nullptr || manager->GameState() != GameState::GAME || squad == nullptr) {
        return;
    }
    const glm::vec3 s = squad->transform().position();
    // The captured x is deliberately not applied: the camera stays on the road's centre line.
    transform().SetPosition({0.0f, s.y + offset.y, s.z + offset.z});
}

}  // namespace game
