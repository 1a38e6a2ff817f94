#pragma once
// Decimal text of floating-point numbers, the same with every standard library: emscripten's
// libc++ has no floating-point <charconv>, so these stand on strtod and snprintf in the "C"
// locale's form (the program never changes its locale).

#include <string>
#include <string_view>

namespace platform {

// Parses all of `text` as a decimal number ("1.5", "-2", "3e4"); false for anything else,
// including empty text, surrounding spaces, a leading '+', hexadecimal, infinities and NaN.
bool ParseNumber(std::string_view text, double& value);
bool ParseNumber(std::string_view text, float& value);

// The shortest text that reads back as exactly `value` ("0.1", "5", "1e+20"); "nan", "inf" and
// "-inf" for the values without digits.
std::string ShortestText(double value);
std::string ShortestText(float value);

}  // namespace platform
