#pragma once
// Button: a user-interface element that raises onClick when the pointer is pressed and released
// over it (or when code clicks it, as scripted input does). Its look tints the UiImage on its own
// object: normal, pressed while the pointer holds it, disabled while it or a group above it is
// not interactable.

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class Button : public ComponentBase<Button> {
public:
    static constexpr std::string_view kTypeName = "Button";

    bool interactable = true;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
    UiEvent<> onClick;

    template <typename V>
    void VisitFields(V& v) {
        v("interactable", interactable);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("onClick", onClick.handlers);
    }

    // Held by the pointer since it went down over this button (the UI system sets it).
    bool isPressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

}  // namespace platform
