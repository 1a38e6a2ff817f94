/*
 * Collects an object's enabled interface components and works out where an element lies on the
 * screen. ScreenRectOf climbs from the element to the nearest live canvas, then comes back down
 * the same chain, each RectTransform placing itself inside the rectangle left by the one above.
 * The object's own placement therefore comes last.
 */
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
        } else if (type == typeid(UiImage)) {
            parts.image = static_cast<UiImage*>(c);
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

std::optional<UiRect> ScreenRectOf(const SceneObject& object, int width, int height) {
    std::vector<const SceneObject*> chain;  // from the element up to its canvas
    const Canvas* canvas = nullptr;
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        chain.push_back(&at->object());
        canvas = at->object().FindComponent<Canvas>();
        if (canvas != nullptr && canvas->IsLive()) {
            break;
        }
        // A canvas that is not live does not end the climb. Clearing the pointer also lets a climb
        // that runs out of parents return nothing.
        canvas = nullptr;
    }
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const float scale = canvas->ScaleFactor(width, height);
    UiRect rect{{0.0f, 0.0f}, {float(width), float(height)}};
    // The canvas's own object is skipped because it fills the screen, as in WalkCanvas. An object
    // without an enabled RectTransform passes the rectangle on unchanged.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        if (const RectTransform* placed = UiParts::Of(**it).rect) {
            rect = placed->Place(rect, scale);
        }
    }
    return rect;
}

}  // namespace platform
