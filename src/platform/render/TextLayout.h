#pragma once
// Text layout: UTF-8 text turned into glyph rectangles in a text's local plane (x right, y up,
// world units), lines stacked downwards and the block centred on the origin vertically;
// horizontally each line starts at, centres on or ends at x 0 by its alignment.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/scene/EnumNames.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 uv{0.0f};  // as GlyphAtlas::Glyph::uv
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;  // visible glyphs only (no quad for a space)
    glm::vec2 size{0.0f};           // width of the widest line, height of all lines
    int lines = 0;
};

// The code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// `size` is the height of one line in world units.
TextLayout LayoutText(const GlyphAtlas& atlas, std::string_view text, float size,
                      TextAlignment alignment = TextAlignment::Center);

}  // namespace platform

SR_ENUM_NAMES(platform::TextAlignment, Left, Center, Right);
