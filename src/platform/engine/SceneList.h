#pragma once
// The build's scenes by build index, and the engine's scene loader that builds them from
// content files.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ContentResources;
class Engine;

// Resource paths of the scene files; build index 0 is the game scene.
const std::vector<std::string>& BuildScenes();

// Makes Engine::LoadScene(index) build the scene file `scenes[index]` from `resources`.
// A build index outside the list is a ContentError.
void UseSceneFiles(Engine& engine, std::shared_ptr<ContentResources> resources,
                   std::vector<std::string> scenes = BuildScenes());

}  // namespace platform
