/*
 * Fills the one component registry that content files are read against, passing it to each
 * library's registration function in turn, platform first and game last; GameRun calls it before
 * creating its ContentResources.
 */
#include "app/Components.h"

#include "game/Game.h"
#include "kit/core/CoreComponents.h"
#include "kit/services/ServiceComponents.h"
#include "platform/anim/Anim.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace app {

void RegisterAllComponents(platform::ComponentRegistry& registry) {
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterAnimComponents(registry);
    platform::RegisterRenderComponents(registry);
    platform::RegisterUiComponents(registry);
    TarskGameKit::RegisterCoreComponents(registry);
    TarskGameKit::RegisterServiceComponents(registry);
    game::RegisterGameComponents(registry);
}

}  // namespace app
