// Canvases: the reference resolution scales to the screen by the smaller ratio.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"

TEST(Canvas, ScalesTheReferenceToFitTheScreen) {
    platform::Canvas canvas;  // 1080 x 1920 by default
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(540, 960), 0.5f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(1080, 2340), 1.0f);     // a tall phone: width decides
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(1920, 1080), 0.5625f);  // landscape: height decides
}
