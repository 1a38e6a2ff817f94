#include "platform/engine/SceneList.h"

#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/engine/Engine.h"

namespace platform {

const std::vector<std::string>& BuildScenes() {
    static const std::vector<std::string> scenes = {"scenes/game"};
    return scenes;
}

void UseSceneFiles(Engine& engine, std::shared_ptr<ContentResources> resources,
                   std::vector<std::string> scenes) {
    engine.SetSceneLoader([resources = std::move(resources), scenes = std::move(scenes)](
                              Scene& scene, int buildIndex) {
        if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes.size()) {
            throw ContentError("scene list", "",
                               "no scene with build index " + std::to_string(buildIndex) +
                                   " (the build has " + std::to_string(scenes.size()) + ")");
        }
        resources->LoadScene(scene, scenes[static_cast<std::size_t>(buildIndex)]);
    });
}

}  // namespace platform
