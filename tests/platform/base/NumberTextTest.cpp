// Decimal text of floats and doubles that every standard library gives alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/base/NumberText.h"

using platform::ParseNumber;
using platform::ShortestText;

TEST(NumberText, ParsesWholeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    // The refused texts include some that strtod would take, such as a leading plus or space,
    // hexadecimal, inf and nan. A number followed by anything else is refused as a whole, not read
    // up to that point.
    const Case cases[] = {
        {"1.5", true, 1.5},  {"-2", true, -2.0},  {"3e4", true, 3e4}, {"0.25e-1", true, 0.025},
        {".5", true, 0.5},   {"", false, 0},      {"+1", false, 0},   {" 1", false, 0},
        {"1 ", false, 0},    {"0x10", false, 0},  {"inf", false, 0},  {"nan", false, 0},
        {"1e400", false, 0}, {"1.2.3", false, 0}, {"-", false, 0},    {"e5", false, 0},
    };
    for (const Case& c : cases) {
        // No valid case has the value -7, so any write made by a failed parse shows.
        double value = -7.0;
        EXPECT_EQ(ParseNumber(c.text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : -7.0) << c.text;  // untouched when invalid
    }
    float narrow = 0.0f;
    EXPECT_FALSE(ParseNumber("1e39", narrow));  // fits a double, not a float
    // The smallest float above zero is about 1.4e-45; a smaller number is refused instead of
    // becoming 0.
    EXPECT_FALSE(ParseNumber("1e-50", narrow));
    ASSERT_TRUE(ParseNumber("0.1", narrow));
    EXPECT_EQ(narrow, 0.1f);
}

TEST(NumberText, ShortestTextReadsBackExactlyInTheShorterNotation) {
    EXPECT_EQ(ShortestText(0.1f), "0.1");
    EXPECT_EQ(ShortestText(5.0f), "5");
    EXPECT_EQ(ShortestText(100.0f), "100");
    EXPECT_EQ(ShortestText(1e20f), "1e+20");
    EXPECT_EQ(ShortestText(-0.001f), "-0.001");
    EXPECT_EQ(ShortestText(1e-7f), "1e-07");
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(ShortestText(-std::numeric_limits<double>::infinity()), "-inf");
    // Any bit pattern comes back whole, float and double alike.
    std::mt19937_64 random(5);
    // The seed is fixed, so a failure repeats. About one float in 256 drawn this way is subnormal,
    // so very small values that do fit must still parse. NaN and infinities are skipped because
    // ParseNumber refuses their text.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        float f;
        double d;
        std::memcpy(&f, &bits, sizeof f);
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(f)) {
            float back = 0.0f;
            ASSERT_TRUE(ParseNumber(ShortestText(f), back)) << ShortestText(f);
            ASSERT_EQ(back, f) << ShortestText(f);
        }
        if (std::isfinite(d)) {
            double back = 0.0;
            ASSERT_TRUE(ParseNumber(ShortestText(d), back)) << ShortestText(d);
            ASSERT_EQ(back, d) << ShortestText(d);
        }
    }
}
