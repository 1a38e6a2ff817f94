// Laying out world text: alignment, lines, characters the font lacks, UTF-8.
#include <gtest/gtest.h>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextMesh.h"

namespace platform {
namespace {

const GlyphAtlas& Atlas() {
    static const GlyphAtlas atlas = GlyphAtlas::Load();
    return atlas;
}

glm::vec2 Min(const TextLayout& layout) {
    glm::vec2 lo(1e9f);
    for (const auto& g : layout.glyphs) {
        lo = glm::min(lo, g.min);
    }
    return lo;
}
glm::vec2 Max(const TextLayout& layout) {
    glm::vec2 hi(-1e9f);
    for (const auto& g : layout.glyphs) {
        hi = glm::max(hi, g.max);
    }
    return hi;
}

TEST(TextLayout, CentredTextStraddlesTheOriginAndReadsLeftToRight) {
    const TextLayout layout = LayoutText(Atlas(), "+25", 2.0f, TextAlignment::Center);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_LT(layout.glyphs[0].max.x, layout.glyphs[1].max.x);
    EXPECT_LT(layout.glyphs[1].max.x, layout.glyphs[2].max.x);
    // The pen's span is centred, so the ink is too, up to the side bearings.
    EXPECT_NEAR(Min(layout).x + Max(layout).x, 0.0f, 0.2f);
    EXPECT_GT(Max(layout).x - Min(layout).x, 0.8f * layout.size.x);
    EXPECT_FLOAT_EQ(layout.size.y, 2.0f);
    // Digits stand within the line, about its middle.
    EXPECT_GT(Min(layout).y, -1.0f);
    EXPECT_LT(Max(layout).y, 1.0f);
    EXPECT_NEAR((Min(layout).y + Max(layout).y) / 2, 0.0f, 0.25f);
}

TEST(TextLayout, AlignmentMovesEachLineToItsSideOfTheOrigin) {
    const TextLayout left = LayoutText(Atlas(), "21", 1.0f, TextAlignment::Left);
    const TextLayout right = LayoutText(Atlas(), "21", 1.0f, TextAlignment::Right);
    EXPECT_GE(Min(left).x, 0.0f);
    EXPECT_LE(Max(right).x, 0.0f);
    EXPECT_NEAR(left.size.x, right.size.x, 1e-5f);
}

TEST(TextLayout, LinesStackDownwardsAndTheBlockStaysCentred) {
    const TextLayout layout = LayoutText(Atlas(), "A\nB\nC", 1.0f);
    EXPECT_EQ(layout.lines, 3);
    EXPECT_FLOAT_EQ(layout.size.y, 3.0f);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_NEAR(layout.glyphs[0].min.y - layout.glyphs[1].min.y, 1.0f, 1e-4f);
    EXPECT_NEAR((Min(layout).y + Max(layout).y) / 2, 0.0f, 0.3f);
}

TEST(TextLayout, SpacesAdvanceWithoutAQuadAndUnknownCharactersShowAsQuestionMarks) {
    const TextLayout spaced = LayoutText(Atlas(), "1 1", 1.0f, TextAlignment::Left);
    const TextLayout tight = LayoutText(Atlas(), "11", 1.0f, TextAlignment::Left);
    EXPECT_EQ(spaced.glyphs.size(), 2u);
    EXPECT_GT(spaced.size.x, tight.size.x);

    const TextLayout unknown = LayoutText(Atlas(), "\u4e2d", 1.0f);
    const TextLayout question = LayoutText(Atlas(), "?", 1.0f);
    ASSERT_EQ(unknown.glyphs.size(), 1u);
    EXPECT_EQ(unknown.glyphs[0].uv, question.glyphs[0].uv);

    EXPECT_TRUE(LayoutText(Atlas(), "", 1.0f).glyphs.empty());
    EXPECT_TRUE(LayoutText(Atlas(), "7", 0.0f).glyphs.empty());
}

TEST(TextLayout, DivisionSignIsInTheFont) {
    ASSERT_NE(Atlas().Find(U'\u00f7'), nullptr);
    EXPECT_EQ(LayoutText(Atlas(), "\u00f72", 1.0f).glyphs.size(), 2u);
}

TEST(TextLayout, Utf8DecodesAndMalformedBytesBecomeReplacements) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"x3", U"x3"},
        {"\xc3\xb7"
         "2",
         U"\u00f72"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x99\x82", U"\U0001F642"},
        {"\xff"
         "a",
         U"\ufffda"},
        {"\xc3", U"\ufffd"},                      // cut short
        {"\xc0\xaf", U"\ufffd\ufffd"},            // overlong
        {"\xed\xa0\x80", U"\ufffd\ufffd\ufffd"},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.expected) << "text: " << c.text;
    }
}

TEST(TextLayout, TextMeshLaysOutAgainOnlyWhenItsTextChanges) {
    TextMesh text;
    text.text = "7";
    const TextLayout* first = &text.Layout(Atlas());
    EXPECT_EQ(first->glyphs.size(), 1u);
    text.text = "21";
    EXPECT_EQ(text.Layout(Atlas()).glyphs.size(), 2u);
}

TEST(GlyphAtlas, AMissingOrBrokenFontNamesTheFile) {
    EXPECT_THROW(
        {
            try {
                GlyphAtlas::Load("/nonexistent/font.ttf");
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(GlyphAtlas::Load("/etc/hostname"), std::runtime_error);
}

TEST(GlyphAtlas, BuiltInSpritesAreUniformlyWhiteFadingOrRound) {
    const GlyphAtlas& atlas = Atlas();
    auto at = [&](glm::vec4 rect, float fx, float fy) {
        const int x = static_cast<int>((rect.x + (rect.z - rect.x) * fx) * atlas.width());
        const int y = static_cast<int>((rect.y + (rect.w - rect.y) * fy) * atlas.height());
        return atlas.pixels()[static_cast<std::size_t>(y * atlas.width() + x)];
    };
    const glm::vec4 white = *atlas.BuiltinSprite("");
    EXPECT_EQ(at(white, 0.1f, 0.1f), 255);
    EXPECT_EQ(at(white, 0.9f, 0.9f), 255);
    const glm::vec4 gradient = *atlas.BuiltinSprite("Gradient");
    EXPECT_LT(at(gradient, 0.5f, 0.05f), at(gradient, 0.5f, 0.95f));  // fainter at the top
    const glm::vec4 circle = *atlas.BuiltinSprite("Circle");
    EXPECT_EQ(at(circle, 0.5f, 0.5f), 255);
    EXPECT_EQ(at(circle, 0.02f, 0.02f), 0);
    EXPECT_FALSE(atlas.BuiltinSprite("Play").has_value());
}

}  // namespace
}  // namespace platform
