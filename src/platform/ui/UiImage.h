#pragma once
// UiImage ("Image" in content): a picture filling its element's rectangle, tinted by `color`. The
// sprite names a picture of the content's sprites folder (sprites/NAME.png) or a built-in shape (""
// plain, "Circle", "Gradient"). An image that is a raycast target catches pointer hits over it, so
// nothing beneath it is hit.

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

class UiImage : public ComponentBase<UiImage> {
public:
    static constexpr std::string_view kTypeName = "Image";

    std::string sprite;
    Color color{1.0f};
    bool raycastTarget = true;

    template <typename V>
    void VisitFields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

}  // namespace platform
