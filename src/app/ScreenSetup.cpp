/*
 * Stores the given size in the engine's ScreenInfo service and replaces the safe area insets only
 * when the environment supplies some.
 */
#include "app/ScreenSetup.h"

#include "platform/device/SafeAreaSetting.h"
#include "platform/device/ScreenInfo.h"

namespace app {

void SetUpScreen(platform::Engine& engine, int width, int height) {
    auto& screen = engine.Service<platform::ScreenInfo>();
    screen.SetSize(width, height);
    if (auto insets = platform::SafeAreaFromEnvironment()) {
        screen.SetSafeAreaInsets(*insets);
    }
}

}  // namespace app
