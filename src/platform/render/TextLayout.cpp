#include "platform/render/TextLayout.h"

#include <algorithm>

namespace platform {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
            ok = false;
        }
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TextLayout LayoutText(const GlyphAtlas& atlas, std::string_view text, float size,
                      TextAlignment alignment) {
    TextLayout layout;
    const std::u32string chars = DecodeUtf8(text);
    if (chars.empty() || !(size > 0.0f)) {
        return layout;
    }
    const float scale = size / atlas.lineHeight();

    // Split into lines, then place each one.
    std::vector<std::u32string_view> lines;
    std::u32string_view rest(chars);
    while (true) {
        const auto end = rest.find(U'\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::u32string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    layout.lines = static_cast<int>(lines.size());
    layout.size.y = size * static_cast<float>(lines.size());

    // The first baseline sits an ascent below the block's top.
    const float top = layout.size.y * 0.5f;
    float baseline = top - atlas.ascent() * scale;
    for (const std::u32string_view line : lines) {
        const std::size_t first = layout.glyphs.size();
        float pen = 0.0f;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char32_t c = line[i] == U'\t' ? U' ' : line[i];
            const GlyphAtlas::Glyph& glyph = atlas.GlyphOrFallback(c);
            if (glyph.max.x > glyph.min.x && glyph.max.y > glyph.min.y) {
                layout.glyphs.push_back(
                    {{pen + glyph.min.x * scale, baseline + glyph.min.y * scale},
                     {pen + glyph.max.x * scale, baseline + glyph.max.y * scale},
                     glyph.uv});
            }
            pen += glyph.advance * scale;
            if (i + 1 < line.size()) {
                pen += atlas.Kerning(c, line[i + 1]) * scale;
            }
        }
        const float shift = alignment == TextAlignment::Left     ? 0.0f
                            : alignment == TextAlignment::Center ? -pen * 0.5f
                                                                 : -pen;
        for (std::size_t g = first; g < layout.glyphs.size(); ++g) {
            layout.glyphs[g].min.x += shift;
            layout.glyphs[g].max.x += shift;
        }
        layout.size.x = std::max(layout.size.x, pen);
        baseline -= size;
    }
    return layout;
}

}  // namespace platform
