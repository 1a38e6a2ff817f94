#pragma once
// RectTransform: where a user-interface element lies within its parent's rectangle. The anchors
// are fractions of the parent's rectangle (0,0 its lower-left corner, 1,1 its upper-right); the
// offsets move this rectangle's lower-left and upper-right corners away from their anchors, in
// the canvas's reference units. The defaults fill the parent. An element without one fills its
// parent; a canvas's own rectangle is the whole screen.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

// A rectangle in screen pixels, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public ComponentBase<RectTransform> {
public:
    static constexpr std::string_view kTypeName = "RectTransform";

    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{1.0f};
    glm::vec2 offsetMin{0.0f};
    glm::vec2 offsetMax{0.0f};

    template <typename V>
    void VisitFields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("offsetMin", offsetMin);
        v("offsetMax", offsetMax);
    }

    // This rectangle inside `parent`, `scale` screen pixels per reference unit.
    UiRect Place(const UiRect& parent, float scale) const {
        const glm::vec2 size = parent.size();
        return {parent.min + anchorMin * size + offsetMin * scale,
                parent.min + anchorMax * size + offsetMax * scale};
    }
};

}  // namespace platform
