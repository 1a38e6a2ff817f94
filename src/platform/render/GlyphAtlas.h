#pragma once
// GlyphAtlas: one coverage (alpha) image holding the glyphs of a TrueType font (the Latin-1
// characters, baked with stb_truetype) and the built-in sprite shapes, so that every world text
// and plain sprite of a frame draws from one texture. CPU only: the renderer uploads pixels().

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GlyphAtlas {
public:
    static constexpr std::string_view kDefaultFont =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kSize = 1024;

    struct Glyph {
        // The glyph's box relative to the pen on the baseline, in pixels, y up.
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        // (u0, v0, u1, v1) with v down the image: v0 is the glyph's top.
        glm::vec4 uv{0.0f};
        float advance = 0.0f;  // pixels
    };

    // Bakes the font at `pixelHeight` (ascent to descent). Throws std::runtime_error naming
    // the file when it cannot be read or is not a font.
    static GlyphAtlas Load(const std::string& fontPath = std::string(kDefaultFont),
                           float pixelHeight = 64.0f);

    GlyphAtlas(GlyphAtlas&&) noexcept;
    GlyphAtlas& operator=(GlyphAtlas&&) noexcept;
    ~GlyphAtlas();

    int width() const { return kSize; }
    int height() const { return kSize; }
    // kSize * kSize coverage values, row 0 at the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }    // pixels above the baseline
    float descent() const { return descent_; }  // pixels below it (negative)
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // The glyph of a character, or nullptr when the atlas has none.
    const Glyph* Find(char32_t c) const;
    // The glyph, or the one of '?' in its place.
    const Glyph& GlyphOrFallback(char32_t c) const;
    // Extra advance between two characters (kerning), pixels.
    float Kerning(char32_t left, char32_t right) const;

    // The atlas rectangle of a built-in sprite ("" or "White", "Gradient", "Circle"), or
    // nothing for another name.
    std::optional<glm::vec4> BuiltinSprite(std::string_view name) const;

private:
    struct Font;
    GlyphAtlas() = default;

    std::vector<std::uint8_t> pixels_;
    std::vector<Glyph> glyphs_;  // by code point from kFirst
    std::vector<bool> present_;
    float pixelHeight_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    glm::vec4 white_{0.0f};
    glm::vec4 gradient_{0.0f};
    glm::vec4 circle_{0.0f};
    std::unique_ptr<Font> font_;
};

}  // namespace platform
