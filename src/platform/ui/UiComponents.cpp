#include "platform/ui/UiComponents.h"

#include "platform/ui/Canvas.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>();
}

}  // namespace platform
