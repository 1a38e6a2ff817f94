#include "app/Autopilot.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/CacheManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/squad/SoldierExt.h"
#include "game/squad/Squad.h"
#include "platform/engine/Engine.h"

namespace app {

void Autopilot::BeforeFrame(platform::Engine& engine) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr || result_) {
        return;
    }
    const double now = engine.time().time;
    switch (manager->GameState()) {
        case game::GameState::MENU:
            if (now >= kPlayAt) {
                // The road builder plays level 0 for a negative one.
                level_ = std::max(
                    0, manager->Debug ? manager->DebugLevel : game::CacheManager::GetLevel());
                manager->Play();
            }
            break;
        case game::GameState::GAME: {
            if (now < nextFormation_ || game::Squad::Instance() == nullptr) {
                break;
            }
            nextFormation_ = now + kFormationEvery;
            // Cycle through the formations, so every one is seen on the way.
            constexpr game::EFormationType kCycle[] = {
                game::EFormationType::TRIANGLE, game::EFormationType::SQUARE_LEFT,
                game::EFormationType::SQUARE_RIGHT, game::EFormationType::SPLIT,
                game::EFormationType::SQUARE};
            manager->SetFormation(kCycle[formationsTried_++ % 5]);
            if (game::Squad* squad = game::Squad::Instance(); squad != nullptr && !merged_) {
                const auto small = game::SoldierExt::FilterSmallSoldiers(squad->GetSoldiers());
                int needed = 4;
                try {
                    needed = std::max(2, game::GameSettings::Instance()->MinSoldierMerge);
                } catch (const std::exception&) {
                    // No settings asset: merge from four soldiers.
                }
                if (static_cast<int>(small.size()) >= needed) {
                    manager->Merge();
                    merged_ = true;
                }
            }
            break;
        }
        case game::GameState::LEVELCOMPLETE:
        case game::GameState::GAMEOVER:
            result_ = manager->GameState();
            break;
        default:
            break;
    }
}

std::string Autopilot::Summary(platform::Engine& engine) const {
    int soldiers = 0;
    if (game::Squad* squad = game::Squad::Instance()) {
        soldiers = static_cast<int>(squad->GetSoldiers().size());
    }
    const char* outcome = !result_                                     ? "unfinished"
                          : *result_ == game::GameState::LEVELCOMPLETE ? "won"
                                                                       : "lost";
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s, %d soldier%s left, %.1f s", level_, outcome,
                  soldiers, soldiers == 1 ? "" : "s", engine.time().time);
    return line;
}

}  // namespace app
