#pragma once
// The shipped game's content on a benchmark's engine: console quiet, preferences in memory,
// every component registered and the content folder installed as the engine's resources.

#include <filesystem>
#include <memory>

#include "app/Components.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

namespace bench {

inline const std::filesystem::path kGameContent =
    std::filesystem::path(SQUADRUSH_SOURCE_DIR) / "content";

inline std::shared_ptr<platform::ContentResources> UseGameContent(
    platform::Engine& engine, const std::filesystem::path& content = kGameContent) {
    engine.log().SetConsole(false);
    engine.InstallService(std::make_shared<platform::Preferences>());
    auto& registry = engine.Service<platform::ComponentRegistry>();
    app::RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(content, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    return resources;
}

}  // namespace bench
