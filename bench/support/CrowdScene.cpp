#include "CrowdScene.h"

#include "GameContent.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "game/encounters/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/level/FinishChunk.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraManager.h"
#include "game/squad/Bullet.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/render/Camera.h"

namespace bench {
namespace {

// Hit points nobody gets through while the benchmark runs.
constexpr int kEndless = 1'000'000'000;

}  // namespace

CrowdScene::CrowdScene(const std::filesystem::path& content, int soldiers) {
    resources_ = UseGameContent(engine_, content);
    resources_->LoadTemplate("templates/soldier")->FindComponent<game::Soldier>()->Hp = kEndless;
    resources_->LoadScene(engine_.scene(), "scenes/game");
    engine_.Step();  // starts: the road is laid, the squad takes its formation
    // An endless road: the finish line is moved out of reach (the HUD still finds it, as in a
    // real level), every other chunk goes.
    for (auto* chunk : game::RoadManager::Instance()->transform().children()) {
        if (chunk->object().FindComponent<game::FinishChunk>() != nullptr) {
            chunk->SetPosition({0.0f, 0.0f, 1.0e6f});
        } else {
            engine_.scene().Remove(chunk->object());
        }
    }
    game::Squad& squad = *game::Squad::Instance();
    squad.AddSoldiers(soldiers - static_cast<int>(squad.GetSoldiers().size()));
    squad.ApplyTriangleFormation();
    AddEnemies();

    // The camera follows the squad from where the whole triangle fits its view: its rows reach
    // about sqrt(2N) soldiers across and as deep.
    for (auto* camera : engine_.scene().FindComponents<platform::Camera>()) {
        camera_ = &camera->object();
    }
    if (auto* follow = camera_->FindComponent<game::CameraManager>()) {
        follow->SetEnabled(false);
    }
    const float extent = std::sqrt(2.0f * static_cast<float>(std::max(soldiers, 1))) * squad.Space;
    const float distance = std::max(12.0f, 1.4f * extent + 6.0f);
    cameraOffset_ = {0.0f, distance * 0.8f, -distance * 0.75f};
    FollowSquad();
    engine_.Step();
}

void CrowdScene::AddEnemies() {
    platform::SceneObject& original = *resources_->LoadTemplate("templates/enemy");
    platform::Transform& carrier = *game::Squad::Instance()->transform().parent();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-4.0f, 4.0f);
    std::uniform_real_distribution<float> z(4.0f, 24.0f);
    for (int i = 0; i < kEnemies; ++i) {
        auto& copy = engine_.scene().Instantiate(original, &carrier);
        copy.transform().SetLocalPosition({x(random), 0.0f, z(random)});
        copy.FindComponent<game::Enemy>()->Hp = kEndless;
    }
}

void CrowdScene::FollowSquad() {
    const glm::vec3 squad = game::Squad::Instance()->transform().position();
    platform::Transform& camera = camera_->transform();
    camera.SetPosition(squad + cameraOffset_);
    camera.LookAt(squad + glm::vec3{0.0f, 0.0f, 2.0f});
}

void CrowdScene::WarmUp(double seconds) {
    game::GameManager::Instance()->Play();
    const long frames = std::lround(seconds / platform::Time::kFixedStep);
    for (long i = 0; i < frames; ++i) {
        Step();
    }
}

void CrowdScene::Step() {
    FollowSquad();
    engine_.Step();
}

int CrowdScene::soldiers() const {
    return static_cast<int>(game::Squad::Instance()->GetSoldiers().size());
}

int CrowdScene::bullets() {
    return static_cast<int>(engine_.scene().FindComponents<game::Bullet>().size());
}

}  // namespace bench
