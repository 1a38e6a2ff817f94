#pragma once
// The walk every user-interface pass shares (drawing, pointer hits, layout checks): the scene's
// canvases in drawing order, and below each canvas its active objects in tree order (a parent
// before its children, children in child order), each with its rectangle on the screen and
// the combined state of the canvas groups above it.

#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace platform {

// The user-interface components of one object (enabled ones only), found in one pass.
struct UiParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    UiImage* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;

    static UiParts Of(const SceneObject& object);
};

// What the canvas groups from the canvas down to an object say together.
struct UiGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    UiGroupState With(const CanvasGroup* group) const {
        if (group == nullptr) {
            return *this;
        }
        return {alpha * group->alpha, interactable && group->interactable,
                blocksRaycasts && group->blocksRaycasts};
    }
};

struct UiNode {
    SceneObject* object = nullptr;
    const UiParts* parts = nullptr;
    UiRect rect;
    UiGroupState group;
};

// The screen rectangle of one element (the canvas above it decides the scale), on a screen of
// width x height pixels; nothing when no live canvas is above it.
std::optional<UiRect> ScreenRectOf(const SceneObject& object, int width, int height);

// Calls visit(const UiNode&) for the canvas's object and every active object below it, on a
// screen of width x height pixels. `visit` returns false to skip the object's children.
template <typename Visit>
void WalkCanvas(Canvas& canvas, int width, int height, Visit&& visit) {
    const float scale = canvas.ScaleFactor(width, height);
    struct Frame {
        SceneObject* object;
        UiRect parent;
        UiGroupState group;
    };
    std::vector<Frame> stack;
    stack.push_back({&canvas.object(), UiRect{{0.0f, 0.0f}, {float(width), float(height)}}, {}});
    bool root = true;
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const UiParts parts = UiParts::Of(*frame.object);
        UiNode node{frame.object, &parts, frame.parent, frame.group.With(parts.group)};
        if (!root && parts.rect != nullptr) {
            node.rect = parts.rect->Place(frame.parent, scale);
        }
        root = false;
        if (!visit(static_cast<const UiNode&>(node))) {
            continue;
        }
        const auto& kids = frame.object->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            SceneObject& child = (*it)->object();
            if (child.IsActiveInTree()) {
                stack.push_back({&child, node.rect, node.group});
            }
        }
    }
}

}  // namespace platform
