/*
 * Adds GameKitCore to the caller's registry when called, not during static initialisation.
 */
#include "kit/core/CoreComponents.h"

#include "kit/core/GameKitCore.h"

namespace TarskGameKit {

void RegisterCoreComponents(platform::ComponentRegistry& registry) {
    registry.Register<GameKitCore>();
}

}  // namespace TarskGameKit
