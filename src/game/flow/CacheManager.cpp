#include "game/flow/CacheManager.h"

#include <exception>
#include <string>

#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"

namespace game {
namespace {

platform::Preferences& Store() {
    return platform::Engine::Current().Service<platform::Preferences>();
}

// The game may be killed at any moment (a phone does so without warning): progress goes to
// the disk as soon as it changes. A failed write keeps the value for this run and says so.
void Persist() {
    try {
        Store().Save();
    } catch (const std::exception& error) {
        platform::Engine::Current().log().Error(std::string("progress not saved: ") + error.what());
    }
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
    Persist();
    platform::TraceEvent("coins", {{"value", coinsAmount}});
    coinsSubject().Submit(coinsAmount);
}

int CacheManager::GetLevel() {
    return Store().GetInt(std::string(LEVELKEY));
}

void CacheManager::SaveLevel(int level) {
    Store().SetInt(std::string(LEVELKEY), level);
    Persist();
    platform::TraceEvent("level", {{"value", level}});
}

}  // namespace game
