// The safe area fit: anchors are the screen's safe area as fractions of the screen.
#include <gtest/gtest.h>

#include "game/presentation/SafeArea.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace {

TEST(SafeArea, FitsItsRectangleToTheSafeAreaOnceOnCreation) {
    struct Case {
        int width, height;
        platform::SafeAreaInsets insets;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {540, 960, {}, {0, 0}, {1, 1}},
        // 1080 x 2200 from (0, 80) on a 1080 x 2340 phone
        {1080, 2340, {60, 80, 0, 0}, {0, 80.0f / 2340}, {1, 2280.0f / 2340}},
        {1000, 2000, {0, 0, 100, 50}, {0.1f, 0}, {0.95f, 1}},
    };
    for (const auto& c : cases) {
        platform::Engine engine;
        auto& screen = engine.Service<platform::ScreenInfo>();
        screen.SetSize(c.width, c.height);
        screen.SetSafeAreaInsets(c.insets);
        auto& object = engine.scene().CreateUnbuilt("Safe");
        auto& rect = object.Add<platform::RectTransform>();
        rect.offsetMin = {5, 5};
        object.Add<game::SafeArea>();
        engine.scene().CompleteBuild(object);
        EXPECT_EQ(rect.anchorMin, c.min) << c.width << "x" << c.height;
        EXPECT_EQ(rect.anchorMax, c.max) << c.width << "x" << c.height;
        EXPECT_EQ(rect.offsetMin, glm::vec2(5, 5));  // offsets stay as authored
        // A later change of the screen is not followed.
        screen.SetSize(100, 100);
        engine.Step();
        EXPECT_EQ(rect.anchorMax, c.max);
    }
}

}  // namespace
