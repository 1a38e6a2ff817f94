#include "app/ContentCheck.h"

#include <stdexcept>
#include <string>

#include "platform/content/ContentError.h"
#include "platform/physics/PhysicsSettings.h"

namespace app {

void CheckLateContent(platform::ContentResources& resources) {
    // Settings and level sequences load on first use, some in the middle of play.
    resources.LoadAllAssets("");
    const std::string path(platform::PhysicsSettings::kResourcePath);
    if (auto settings = resources.Load<platform::PhysicsSettings>(path)) {
        try {
            settings->ToLayerMatrix();
        } catch (const std::invalid_argument& error) {
            throw platform::ContentError(resources.FileOf(path).string(), "", error.what());
        }
    }
}

}  // namespace app
