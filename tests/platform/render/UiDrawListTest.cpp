// The user interface's draw list: screen-pixel quads in drawing order, batched by texture, with
// hidden branches left out and the buttons' looks applied.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Ui.h"

namespace {

// Each test builds a small interface in the engine's scene, then calls Batches(), which rebuilds
// the draw list into the batches member. The strings it returns check order and merging; colours
// and matrices are read from batches afterwards. Those are a snapshot, so a test must call
// Batches() again after it changes the scene.
class UiDrawListTest : public ::testing::Test {
protected:
    static const platform::GlyphAtlas& Atlas() {
        // Loaded on first use and shared by the tests. Being static it outlives every fixture, so
        // the pointer handed to list stays valid.
        static const platform::GlyphAtlas atlas = platform::GlyphAtlas::Load();
        return atlas;
    }
    platform::Canvas& Canvas(int order = 0) {
        auto& canvas = engine.scene().CreateObject("Canvas").Add<platform::Canvas>();
        canvas.sortingOrder = order;
        canvas.referenceResolution = {540, 960};  // scale 1 on the 540 x 960 screen
        return canvas;
    }
    platform::SceneObject& Element(platform::SceneObject& parent, glm::vec2 min, glm::vec2 max) {
        auto& object = engine.scene().CreateObject("Element", &parent.transform());
        auto& rect = object.Add<platform::RectTransform>();
        // With both anchors on one point the parent's size has no effect: the offsets are the
        // corners, and the size is max minus min.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.offsetMin = min;
        rect.offsetMax = max;
        return object;
    }
    platform::UiImage& Picture(platform::SceneObject& parent, const std::string& sprite,
                               glm::vec2 min = {0, 0}, glm::vec2 max = {10, 10}) {
        auto& image = Element(parent, min, max).Add<platform::UiImage>();
        image.sprite = sprite;
        return image;
    }
    // Each batch as "sprite:count" ("atlas:count" for the glyph atlas).
    std::vector<std::string> Batches() {
        list.Build(engine.scene(), 540, 960, batches);
        std::vector<std::string> out;
        for (const auto& batch : batches) {
            out.push_back((batch.atlas ? "atlas" : batch.sprite) + ":" +
                          std::to_string(batch.instances.size()));
        }
        return out;
    }

    platform::Engine engine;
    platform::UiDrawList list{&Atlas()};
    std::vector<platform::QuadBatch> batches;
};

TEST_F(UiDrawListTest, QuadsFollowTheTreeAndShareABatchWhileTheTextureStaysTheSame) {
    // Made first but sorted last, so creation order and sortingOrder disagree and only sorting by
    // the latter gives the expected list.
    auto& top = Canvas(3);
    auto& low = Canvas(1);
    Picture(top.object(), "panel");
    Picture(low.object(), "button");
    Picture(low.object(), "button");
    auto& label = Element(low.object(), {0, 0}, {100, 40}).Add<platform::Text>();
    label.text = "Go";
    // The shadow draws the two glyphs of "Go" a second time: 2 + 2 quads, plus the plain image and
    // the circle, make "atlas:6".
    label.shadow = {0, 0, 0, 0.5f};
    Picture(low.object(), "");  // plain: the atlas's white
    Picture(low.object(), "Circle");
    // The lower canvas first; the text's shadow and glyphs and the two built-in shapes all come
    // from the atlas.
    const std::vector<std::string> expected = {"button:2", "atlas:6", "panel:1"};
    EXPECT_EQ(Batches(), expected);
}

TEST_F(UiDrawListTest, ImagesFillTheirRectangleInScreenPixels) {
    auto& canvas = Canvas();
    canvas.referenceResolution = {1080, 1920};  // scale 0.5
    // At scale 0.5 the corners become (50, 100) and (150, 300), which gives a width of 100, a
    // height of 200 and the centre (100, 200).
    Picture(canvas.object(), "panel", {100, 200}, {300, 600});
    ASSERT_EQ(Batches().size(), 1u);
    const glm::mat4& model = batches[0].instances[0].model;
    EXPECT_FLOAT_EQ(model[0][0], 100.0f);                 // width
    EXPECT_FLOAT_EQ(model[1][1], 200.0f);                 // height
    EXPECT_EQ(glm::vec2(model[3]), glm::vec2(100, 200));  // centre
    EXPECT_EQ(batches[0].instances[0].uv, glm::vec4(0, 0, 1, 1));
}

TEST_F(UiDrawListTest, HiddenBranchesAddNothingAndLooksTintTheButtonsImage) {
    auto& canvas = Canvas();
    auto& screen = Element(canvas.object(), {0, 0}, {540, 960});
    auto& group = screen.Add<platform::CanvasGroup>();
    auto& image = Picture(screen, "button");
    // Only green is halved, so a tint that was skipped or applied to the wrong channel shows up in
    // the products below.
    image.color = {1, 0.5f, 1, 1};
    auto& button = image.object().Add<platform::Button>();
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};

    group.alpha = 0.0f;
    EXPECT_TRUE(Batches().empty());
    group.alpha = 0.5f;
    ASSERT_EQ(Batches().size(), 1u);
    // The group's alpha scales only the fourth component: 1 * 0.5.
    EXPECT_EQ(batches[0].instances[0].color, platform::Color(1, 0.5f, 1, 0.5f));

    button.interactable = false;
    Batches();
    // Image colour times disabledColor, then the group's alpha: green is 0.5 * 0.5 = 0.25, alpha
    // is 1 * 0.5 * 0.5 = 0.25.
    EXPECT_EQ(batches[0].instances[0].color, platform::Color(0.5f, 0.25f, 0.5f, 0.25f));
    button.interactable = true;
    group.interactable = false;  // a group that is not interactable disables its buttons too
    Batches();
    EXPECT_EQ(batches[0].instances[0].color, platform::Color(0.5f, 0.25f, 0.5f, 0.25f));

    // The group's alpha is still 0.5 here, so the empty result comes from the inactive object
    // alone.
    screen.SetActive(false);
    EXPECT_TRUE(Batches().empty());
}

}  // namespace
