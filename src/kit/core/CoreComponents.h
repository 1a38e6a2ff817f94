#pragma once
// The kit core's components that content files may name.

#include "platform/content/ComponentRegistry.h"

namespace TarskGameKit {

// Registers GameKitCore.
void RegisterCoreComponents(platform::ComponentRegistry& registry);

}  // namespace TarskGameKit
