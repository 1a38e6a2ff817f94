#pragma once
// The shipped game scene loaded in this process on a screen of a given size and safe area, for
// tests that need to know where its screens put things.

#include <glm/glm.hpp>
#include <memory>

#include "app/Components.h"
#include "game/presentation/SoundButton.h"
#include "game/presentation/UI.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneList.h"
#include "platform/ui/UiTree.h"

namespace squadrush_test {

class ShippedScene {
public:
    ShippedScene(int width, int height, platform::SafeAreaInsets insets = {}) {
        engine.log().SetConsole(false);
        engine.InstallService(std::make_shared<platform::Preferences>());
        auto& registry = engine.Service<platform::ComponentRegistry>();
        app::RegisterAllComponents(registry);
        auto resources = std::make_shared<platform::ContentResources>(
            std::string(SQUADRUSH_SOURCE_DIR) + "/content", registry, engine.templates());
        engine.InstallService<platform::Resources>(resources);
        platform::UseSceneFiles(engine, resources);
        screen.SetSize(width, height);
        screen.SetSafeAreaInsets(insets);
        engine.LoadSceneNow(0);
        engine.Step();
    }

    game::UI& ui() { return *engine.scene().FindComponent<game::UI>(); }
    // The menu's sound on/off button.
    platform::Button& soundButton() {
        return *engine.scene()
                    .FindComponent<game::SoundButton>()
                    ->object()
                    .FindComponent<platform::Button>();
    }
    platform::UiRect RectOf(const platform::Component& element) {
        return *platform::ScreenRectOf(element.object(), screen.width(), screen.height());
    }
    // Where a tap on the element lands: its centre, in whole pixels.
    glm::ivec2 TapAt(const platform::Component& element) {
        return glm::ivec2(glm::round(RectOf(element).center()));
    }

    platform::Engine engine;
    platform::ScreenInfo& screen = engine.Service<platform::ScreenInfo>();
};

}  // namespace squadrush_test
