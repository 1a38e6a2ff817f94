#include "app/StartLevel.h"

#include "game/flow/CacheManager.h"
#include "game/flow/GameManager.h"

namespace app {

void StartLevel::BeforeFrame() {
    game::GameManager* manager = game::GameManager::Instance();
    if (wentOn_ || manager == nullptr || (manager->Debug && manager->DebugLevel == level_)) {
        return;
    }
    // A controller without the level: the scene was just (re)loaded.
    const int stored = game::CacheManager::GetLevel();
    if (!storedAtStart_) {
        storedAtStart_ = stored;
    } else if (stored != *storedAtStart_) {
        wentOn_ = true;  // next stored a new level: that one plays from now on
        return;
    }
    manager->Debug = true;
    manager->DebugLevel = level_;
}

}  // namespace app
