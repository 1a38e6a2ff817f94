/*
 * Hands the user-interface component types to the content registry in one call; a component added
 * to this folder needs its own line here for content to name it.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<CanvasGroup>();
    registry.Register<RectTransform>();
    registry.Register<UiImage>();
    registry.Register<Text>();
    registry.Register<Button>();
}

}  // namespace platform
