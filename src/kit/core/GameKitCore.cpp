#include "kit/core/GameKitCore.h"

#include <limits>
#include <string>

#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

namespace TarskGameKit {
namespace {

platform::Preferences& Store() {
    return platform::Engine::Current().Service<platform::Preferences>();
}

}  // namespace

std::int32_t GameKitCore::GetAppLaunches() const {
    return Store().GetInt(std::string(APP_LAUNCHES));
}

void GameKitCore::OnStart() {
    IncrementAppLaunches();
}

void GameKitCore::IncrementAppLaunches() {
    auto& store = Store();
    const std::string key(APP_LAUNCHES);
    const std::int32_t count = store.GetInt(key);
    // The count only grows: it stays at the largest 32-bit value rather than wrapping.
    if (count < std::numeric_limits<std::int32_t>::max()) {
        store.SetInt(key, count + 1);
    }
    store.Save();
}

}  // namespace TarskGameKit
