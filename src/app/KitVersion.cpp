/*
 * Looks up the version string through a short-lived engine that knows the component types and the
 * content folder but loads no scene.
 */
#include "app/KitVersion.h"

#include <memory>

#include "app/Components.h"
#include "kit/services/TarskGameKitSettings.h"
#include "platform/content/ContentResources.h"
#include "platform/engine/Engine.h"

namespace app {

std::string KitVersion(const std::filesystem::path& contentDir) {
    platform::Engine engine;
    engine.log().SetConsole(false);
    auto& registry = engine.Service<platform::ComponentRegistry>();
    RegisterAllComponents(registry);
    // Installed before Instance() is asked, since the settings asset comes from this content
    // folder.
    engine.InstallService<platform::Resources>(
        std::make_shared<platform::ContentResources>(contentDir, registry, engine.templates()));
    const auto settings = TarskGameKit::TarskGameKitSettings::Instance();
    return settings ? settings->Version() : TarskGameKit::TarskGameKitSettings::DefaultVersion();
}

}  // namespace app
