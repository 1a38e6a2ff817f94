#pragma once
// Text: a line (or lines, split at "\n") of the renderer's font inside its element's
// rectangle: centred vertically, placed horizontally by its alignment. `fontSize` is the
// height of a line in reference units. A shadow colour with some alpha draws a dark copy
// slightly below, which keeps light text readable over the moving road. Texts do not catch
// pointer hits unless they are raycast targets.

#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace platform {

enum class TextAnchor { Left, Center, Right };

class Text : public ComponentBase<Text> {
public:
    static constexpr std::string_view kTypeName = "Text";

    std::string text;
    float fontSize = 48.0f;
    Color color{1.0f};
    TextAnchor alignment = TextAnchor::Center;
    Color shadow{0.0f, 0.0f, 0.0f, 0.0f};
    bool raycastTarget = false;

    template <typename V>
    void VisitFields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("color", color);
        v("alignment", alignment);
        v("shadow", shadow);
        v("raycastTarget", raycastTarget);
    }
};

}  // namespace platform

SR_ENUM_NAMES(platform::TextAnchor, Left, Center, Right);
