#pragma once
// Every component and data asset type the program knows, for content files to name.

#include "platform/content/ComponentRegistry.h"

namespace app {

// Calls each library's own registration: the kit's, then the game's.
void RegisterAllComponents(platform::ComponentRegistry& registry);

}  // namespace app
