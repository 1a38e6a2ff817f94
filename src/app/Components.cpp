#include "app/Components.h"

#include "game/Game.h"
#include "kit/core/CoreComponents.h"

namespace app {

void RegisterAllComponents(platform::ComponentRegistry& registry) {
    TarskGameKit::RegisterCoreComponents(registry);
    game::RegisterGameComponents(registry);
}

}  // namespace app
