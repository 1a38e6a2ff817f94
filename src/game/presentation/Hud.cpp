/*
 * Each frame pushes the coin count, the level label and the progress into the linked interface
 * objects, so no other code has to report a change. Progress is measured along z alone, from the
 * squad's z at start to a finish that is looked up lazily and then held by reference.
 */
#include "game/presentation/Hud.h"

#include <algorithm>

#include "game/flow/CacheManager.h"
#include "game/flow/GameManager.h"
#include "game/level/FinishChunk.h"
#include "game/squad/Squad.h"

namespace game {

void Hud::OnStart() {
    if (const Squad* squad = Squad::Instance()) {
        startZ_ = squad->transform().position().z;
    }
}

float Hud::Progress() const {
    const Squad* squad = Squad::Instance();
    // The finish is laid with the road; until it is found, look again only when objects were
    // made or removed, not every frame (a search walks the whole scene).
    if (!finish_ && scene().ObjectCount() != searchedAtObjectCount_) {
        // Noted before the search, so a failed search is not repeated while the count stays the
        // same.
        searchedAtObjectCount_ = scene().ObjectCount();
        if (FinishChunk* found = scene().FindComponent<FinishChunk>()) {
            finish_ = platform::MakeRef(*found);
        }
    }
    const FinishChunk* finish = finish_.Get();
    if (squad == nullptr || finish == nullptr) {
        return 0.0f;
    }
    const float length = finish->transform().position().z - startZ_;
    // A finish level with or behind the start counts as reached, which also keeps the division
    // from zero. From z 2 to 102, a squad at 27 gives 0.25.
    if (length <= 0.0f) {
        return 1.0f;
    }
    return std::clamp((squad->transform().position().z - startZ_) / length, 0.0f, 1.0f);
}

void Hud::OnUpdate() {
    const std::string coins = std::to_string(CacheManager::GetCoins());
    for (const auto& text : coinTexts) {
        if (text) {
            text->text = coins;
        }
    }
    const GameManager* manager = GameManager::Instance();
    const int level =
        manager != nullptr && manager->Debug ? manager->DebugLevel : CacheManager::GetLevel();
    const std::string levelText = levelPrefix + std::to_string(level + 1);
    for (const auto& text : levelTexts) {
        if (text) {
            text->text = levelText;
        }
    }
    if (progressFill) {
        progressFill->anchorMax.x = Progress();
    }
}

}  // namespace game
