#pragma once
// Registers the user-interface components so that content files can name them.

#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
