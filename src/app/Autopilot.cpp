#include "app/Autopilot.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/RoadPlan.h"
#include "app/RoadReader.h"
#include "game/flow/CacheManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/squad/Squad.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"

namespace app {
namespace {

void Act(platform::Engine& engine, std::string name, std::vector<std::string> args = {}) {
    engine.Service<platform::InputActions>().Dispatch(
        {std::move(name), std::move(args), engine.time().time}, engine.log());
}

int MinSoldierMerge() {
    try {
        return std::max(2, game::GameSettings::Instance()->MinSoldierMerge);
    } catch (const std::exception&) {
        return 4;  // no settings asset: merge from four soldiers
    }
}

// Half the width across the road of a soldier's body.
float BodyRadius(const game::Soldier& soldier, float fallback) {
    const platform::Collider* collider = soldier.Collider.Get();
    if (collider == nullptr) {
        return fallback;
    }
    const glm::vec3 scale = glm::abs(soldier.transform().worldScale());
    const float r = collider->shape() == platform::ColliderShape::Box
                        ? collider->size().x * 0.5f * scale.x
                        : collider->radius() * std::max(scale.x, scale.z);
    return r > 0.0f ? r : fallback;
}

}  // namespace

Autopilot::~Autopilot() {
    if (formationWatch_) {
        formationWatch_->Dispose();
    }
}

void Autopilot::Watch(game::GameManager& manager) {
    if (watched_ == &manager) {
        return;
    }
    if (formationWatch_) {
        formationWatch_->Dispose();
    }
    watched_ = &manager;
    formationWatch_ = manager.FormationSubject().Subscribe([this](const game::EFormationType& f) {
        formation_ = f;
        game::Squad* squad = game::Squad::Instance();
        laidOut_ = squad != nullptr ? static_cast<int>(squad->GetSoldiers().size()) : 0;
    });
}

void Autopilot::BeforeFrame(platform::Engine& engine) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr || result_) {
        return;
    }
    const double now = engine.time().time;
    if (!startedAt_) {
        startedAt_ = now;
    }
    switch (manager->GameState()) {
        case game::GameState::MENU:
            if (now - *startedAt_ >= kPlayAt) {
                // The road builder plays level 0 for a negative one.
                level_ = std::max(
                    0, manager->Debug ? manager->DebugLevel : game::CacheManager::GetLevel());
                Act(engine, "play");
            }
            break;
        case game::GameState::GAME:
            if (style_ == Style::Reading) {
                Watch(*manager);
                Steer(engine);
            }
            break;
        case game::GameState::LEVELCOMPLETE:
        case game::GameState::GAMEOVER:
            result_ = manager->GameState();
            endedAt_ = now;
            break;
        default:
            break;
    }
}

void Autopilot::Steer(platform::Engine& engine) {
    game::Squad* squad = game::Squad::Instance();
    if (squad == nullptr) {
        return;
    }
    const game::SoldierList soldiers = squad->GetSoldiers();
    if (soldiers.empty()) {
        return;
    }
    SquadShape shape;
    shape.space = squad->Space;
    shape.minOffset = squad->MinOffset;
    shape.maxOffset = squad->MaxOffset;
    shape.speed = squad->MoveSpeed();
    shape.x = squad->transform().position().x;
    SquadList list;
    int small = 0;
    float rear = std::numeric_limits<float>::max();
    float front = std::numeric_limits<float>::lowest();
    for (const game::Soldier* soldier : soldiers) {
        const bool big = dynamic_cast<const game::BigSoldier*>(soldier) != nullptr;
        list.push_back(big);
        small += big ? 0 : 1;
        (big ? shape.bigRadius : shape.smallRadius) =
            BodyRadius(*soldier, big ? shape.bigRadius : shape.smallRadius);
        rear = std::min(rear, soldier->transform().position().z);
        front = std::max(front, soldier->transform().position().z);
    }
    const float squadZ = squad->transform().position().z;
    // What the rearmost soldier has not yet passed, as far as a player sees.
    const std::vector<RoadFeature> road =
        ReadRoad(engine.scene(), rear - shape.bigRadius, squadZ + kLookAhead);
    if (road.empty()) {
        return;
    }
    const bool canMerge = !squad->IsMerging() && small >= MinSoldierMerge();
    const Choice choice = Plan(road, list, shape, squadZ, formation_, canMerge);
    if (choice.merge && canMerge) {
        Act(engine, "merge");
    }
    // Soldiers killed since the last layout left holes that the plan does not see: the same
    // formation again closes the ranks, while there is time for the move before the next thing;
    // under fire, where soldiers fall every frame, at most once a formation move.
    const double now = engine.time().time;
    const bool holes = static_cast<int>(soldiers.size()) < laidOut_;
    const bool timeToMove = road.front().z - front > shape.speed * kCloseRanksSeconds;
    const bool settled = now - closedRanksAt_ >= game::Soldier::kMoveSeconds;
    if (choice.formation != formation_ || (holes && timeToMove && settled)) {
        if (choice.formation == formation_) {
            closedRanksAt_ = now;
        }
        formation_ = choice.formation;
        Act(engine, "formation", {std::string(*platform::EnumName(formation_))});
    }
}

int Autopilot::SoldiersLeft() {
    game::Squad* squad = game::Squad::Instance();
    return squad != nullptr ? static_cast<int>(squad->GetSoldiers().size()) : 0;
}

double Autopilot::Duration(platform::Engine& engine) const {
    const double end = result_ ? endedAt_ : engine.time().time;
    return end - startedAt_.value_or(0.0);
}

std::string Autopilot::Summary(platform::Engine& engine) const {
    const int soldiers = SoldiersLeft();
    const char* outcome = !result_                                     ? "unfinished"
                          : *result_ == game::GameState::LEVELCOMPLETE ? "won"
                                                                       : "lost";
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s, %d soldier%s left, %.1f s", level_, outcome,
                  soldiers, soldiers == 1 ? "" : "s", Duration(engine));
    return line;
}

}  // namespace app
