#pragma once
// RoadReader: the road ahead as a player sees it, read from the scene for the autopilot: the
// live gates with their bonuses, the standing walls, the saws on their sweep and the whole
// barrels, with their extents across the road, nearest first.

#include <vector>

#include "app/RoadPlan.h"

namespace platform {
class Scene;
}

namespace app {

// The features whose far face lies beyond `fromZ` and whose near face lies before `toZ`, by z.
std::vector<RoadFeature> ReadRoad(platform::Scene& scene, float fromZ, float toZ);

}  // namespace app
