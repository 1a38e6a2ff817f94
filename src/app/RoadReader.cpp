#include "app/RoadReader.h"

#include "platform/scene/Scene.h"

namespace app {

std::vector<RoadFeature> ReadRoad(platform::Scene& /*scene*/, float /*fromZ*/, float /*toZ*/) {
    return {};
}

}  // namespace app
