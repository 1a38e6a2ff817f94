/*
 * Bakes a font's glyphs and three plain shapes into one coverage image, then answers lookups from
 * the result. Load does all the building and throws before returning if a step fails, so callers
 * get a complete atlas. Glyph boxes and presence flags share one index, the code point minus
 * kFirst. The font's bytes stay with the atlas after baking because kerning is still read from
 * them.
 */
#include "platform/render/GlyphAtlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace platform {
namespace {

constexpr char32_t kFirst = 32;
constexpr int kCount = 256 - 32;  // Latin-1: ASCII and the accented letters, ÷, ×, ...
// Glyphs fill the rows above the sprite strip at the bottom of the image.
constexpr int kSpriteStrip = 72;
// Cells stand 72 pixels apart, leaving 8 empty columns between shapes, and the 72-row strip leaves
// 4 rows above and below them.
constexpr int kSpriteCell = 64;

}  // namespace

// stbtt_fontinfo points into `data`, so the bytes must not be changed or freed while `info` is in
// use. Holding the struct by pointer keeps both in place when the atlas is moved.
struct GlyphAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

// Defined here because Font is incomplete in the header and unique_ptr needs the whole type to
// destroy it.
GlyphAtlas::GlyphAtlas(GlyphAtlas&&) noexcept = default;
GlyphAtlas& GlyphAtlas::operator=(GlyphAtlas&&) noexcept = default;
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas GlyphAtlas::Load(const std::string& fontPath, float pixelHeight) {
    auto font = std::make_unique<Font>();
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fontPath + ": cannot read the font file");
    }
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (font->data.size() < 12 || offset < 0 ||
        stbtt_InitFont(&font->info, font->data.data(), offset) == 0) {
        throw std::runtime_error(fontPath + ": not a TrueType font");
    }
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(pixelHeight >= 8.0f && pixelHeight <= 128.0f)) {
        throw std::invalid_argument(fontPath + ": glyph size " + std::to_string(pixelHeight) +
                                    " is outside 8 to 128 pixels");
    }
    font->scale = stbtt_ScaleForPixelHeight(&font->info, pixelHeight);

    GlyphAtlas atlas;
    atlas.pixelHeight_ = pixelHeight;
    atlas.pixels_.assign(static_cast<std::size_t>(kSize) * kSize, 0);

    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context context;
    // The packer is given only the top 1024 - 72 = 952 rows, so glyphs can't run into the sprite
    // strip. Two pixels of padding separate the glyphs.
    if (stbtt_PackBegin(&context, atlas.pixels_.data(), kSize, kSize - kSpriteStrip, kSize, 2,
                        nullptr) == 0) {
        throw std::runtime_error(fontPath + ": cannot start baking the glyphs");
    }
    const int packedOk = stbtt_PackFontRange(&context, font->data.data(), 0, pixelHeight,
                                             static_cast<int>(kFirst), kCount, packed.data());
    // Ends the packing before the result is checked, so its working memory is freed on the failing
    // path as well.
    stbtt_PackEnd(&context);
    if (packedOk == 0) {
        throw std::runtime_error(fontPath + ": the glyphs at " + std::to_string(pixelHeight) +
                                 " pixels do not fit the atlas");
    }

    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    // The metrics come in font units; the scale turns them into pixels at the baked height.
    atlas.ascent_ = static_cast<float>(ascent) * font->scale;
    atlas.descent_ = static_cast<float>(descent) * font->scale;
    atlas.lineGap_ = static_cast<float>(lineGap) * font->scale;

    const float size = static_cast<float>(kSize);
    atlas.glyphs_.resize(kCount);
    atlas.present_.assign(kCount, false);
    for (int i = 0; i < kCount; ++i) {
        const char32_t c = kFirst + static_cast<char32_t>(i);
        const stbtt_packedchar& p = packed[static_cast<std::size_t>(i)];
        Glyph& g = atlas.glyphs_[static_cast<std::size_t>(i)];
        // stb_truetype's y runs down, so top and bottom swap with the sign: yoff -40 and yoff2 8
        // become a box from -8 to 40.
        g.min = {p.xoff, -p.yoff2};
        g.max = {p.xoff2, -p.yoff};
        g.uv = {p.x0 / size, p.y0 / size, p.x1 / size, p.y1 / size};
        g.advance = p.xadvance;
        // Index 0 is the font's missing-glyph shape, so such characters count as absent although
        // something was baked for them. A space counts as present regardless, for its advance.
        atlas.present_[static_cast<std::size_t>(i)] =
            stbtt_FindGlyphIndex(&font->info, static_cast<int>(c)) != 0 || c == U' ';
    }

    // Built-in sprites in the bottom strip, each inset by a pixel so that filtering never
    // reaches its neighbour.
    const int top = kSize - kSpriteStrip + 4;
    auto put = [&](int x, int y, std::uint8_t value) {
        atlas.pixels_[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] = value;
    };
    auto rect = [&](int cell) {
        // Cell 1 covers columns 72 to 135, and its rectangle runs from 73 to 135 after the inset,
        // 62 pixels wide.
        const float x0 = static_cast<float>(cell * (kSpriteCell + 8) + 1);
        const float y0 = static_cast<float>(top + 1);
        const float inner = static_cast<float>(kSpriteCell - 2);
        return glm::vec4(x0 / size, y0 / size, (x0 + inner) / size, (y0 + inner) / size);
    };
    for (int y = 0; y < kSpriteCell; ++y) {
        for (int x = 0; x < kSpriteCell; ++x) {
            const float fy = (static_cast<float>(y) + 0.5f) / kSpriteCell;  // 0 at the top
            const float dx = (static_cast<float>(x) + 0.5f) / kSpriteCell - 0.5f;
            const float dy = fy - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy) * 2.0f;  // 1 at the rim
            // Full coverage up to about 0.917 of the radius, then a ramp to 0 at the rim, which
            // smooths the edge: r 0.95 gives 0.6.
            const float disc = std::clamp((1.0f - r) * 12.0f, 0.0f, 1.0f);
            put(x, top + y, 255);
            // Brightens downwards, from 116 in the top row to 241 in the bottom one.
            put(kSpriteCell + 8 + x, top + y,
                static_cast<std::uint8_t>(std::lround(255.0f * (0.45f + 0.5f * fy))));
            put(2 * (kSpriteCell + 8) + x, top + y,
                static_cast<std::uint8_t>(std::lround(255.0f * disc)));
        }
    }
    atlas.white_ = rect(0);
    atlas.gradient_ = rect(1);
    atlas.circle_ = rect(2);
    atlas.font_ = std::move(font);
    return atlas;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(char32_t c) const {
    if (c < kFirst || c >= kFirst + static_cast<char32_t>(kCount)) {
        return nullptr;
    }
    // 'A' is 65, so its index is 33.
    const auto index = static_cast<std::size_t>(c - kFirst);
    return present_[index] ? &glyphs_[index] : nullptr;
}

// The '?' entry is returned without a presence check, so the reference is valid for any character.
const GlyphAtlas::Glyph& GlyphAtlas::GlyphOrFallback(char32_t c) const {
    const Glyph* glyph = Find(c);
    return glyph != nullptr ? *glyph : glyphs_[static_cast<std::size_t>(U'?' - kFirst)];
}

// The font gives kerning in its own units, so it is scaled to pixels like the metrics. A character
// missing from the atlas gives 0.
float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
    if (Find(left) == nullptr || Find(right) == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           font_->scale;
}

// Names must match in case: "circle" yields nothing, and FrameBuilder then treats it as a sprite
// with a picture of its own.
std::optional<glm::vec4> GlyphAtlas::BuiltinSprite(std::string_view name) const {
    if (name.empty() || name == "White") {
        return white_;
    }
    if (name == "Gradient") {
        return gradient_;
    }
    if (name == "Circle") {
        return circle_;
    }
    return std::nullopt;
}

}  // namespace platform
