#pragma once
// A small scene that shows every render component: a light road on green ground, a blue squad
// with its count above it, a red enemy, a pair of gates with their bonuses, a saw, a barrel and
// a burst of particles, seen from behind and above. Tests and benchmarks draw it.

#include <vector>

#include "platform/scene/Scene.h"

namespace platform {

struct DemoScene {
    SceneObject* camera = nullptr;
    SceneObject* squad = nullptr;  // the soldiers' parent, standing at the world origin
    std::vector<SceneObject*> soldiers;
    SceneObject* enemy = nullptr;
};

// Builds the scene into `scene` with `soldiers` soldiers in a block around the squad.
DemoScene BuildDemoScene(Scene& scene, int soldiers = 12);

}  // namespace platform
