#pragma once
// CanvasGroup: fades and switches off a whole branch of a user interface. Its alpha multiplies
// every colour below it; a group that is not interactable makes the buttons below it do
// nothing; one that does not block pointer hits lets them through to whatever lies beneath.
// Nested groups combine: alphas multiply, and either flag is off if any group above says so.

#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

class CanvasGroup : public ComponentBase<CanvasGroup> {
public:
    static constexpr std::string_view kTypeName = "CanvasGroup";

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    template <typename V>
    void VisitFields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }
};

}  // namespace platform
