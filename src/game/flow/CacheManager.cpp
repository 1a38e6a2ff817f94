#include "game/flow/CacheManager.h"

#include <string>

#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"

namespace game {
namespace {

platform::Preferences& Store() {
    return platform::Engine::Current().Service<platform::Preferences>();
}

}  // namespace

TarskGameKit::Subject<int>& CacheManager::coinsSubject() {
    static TarskGameKit::Subject<int> subject(0);
    return subject;
}

TarskGameKit::ISubject<int>& CacheManager::CoinSubject() {
    return coinsSubject();
}

int CacheManager::GetCoins() {
    return Store().GetInt(std::string(COINSKEY));
}

void CacheManager::SaveCoins(int coinsAmount) {
    Store().SetInt(std::string(COINSKEY), coinsAmount);
    platform::TraceEvent("coins", {{"value", coinsAmount}});
    coinsSubject().Submit(coinsAmount);
}

int CacheManager::GetLevel() {
    return Store().GetInt(std::string(LEVELKEY));
}

void CacheManager::SaveLevel(int level) {
    Store().SetInt(std::string(LEVELKEY), level);
    platform::TraceEvent("level", {{"value", level}});
}

}  // namespace game
