#include "platform/ui/UiTree.h"

namespace platform {

UiParts UiParts::Of(const SceneObject& object) {
    UiParts parts;
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (!c->IsEnabled()) {
            continue;
        }
        // Exact types: the user interface has no subclasses of its own, and this walk runs for
        // every element on every frame and tap.
        const std::type_info& type = typeid(*c);
        if (type == typeid(RectTransform)) {
            parts.rect = static_cast<RectTransform*>(c);
        } else if (type == typeid(Image)) {
            parts.image = static_cast<Image*>(c);
        } else if (type == typeid(Text)) {
            parts.text = static_cast<Text*>(c);
        } else if (type == typeid(Button)) {
            parts.button = static_cast<Button*>(c);
        } else if (type == typeid(CanvasGroup)) {
            parts.group = static_cast<CanvasGroup*>(c);
        }
    }
    return parts;
}

}  // namespace platform
