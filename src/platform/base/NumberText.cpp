#include "platform/base/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The characters a decimal number may hold; strtod reads more (spaces, hexadecimal, "inf").
bool DecimalCharacters(std::string_view text) {
    if (text.empty() || text.front() == '+') {
        return false;
    }
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') {
            return false;
        }
    }
    return true;
}

// Like std::to_chars without a format: the fewest significant digits that read back as `value`,
// in fixed or scientific notation, whichever is shorter (fixed on a tie).
template <typename F, typename Read>
std::string Shortest(F value, int maxDigits, Read read) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char scientific[48];
    int digits = 1;
    for (; digits < maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (read(scientific) == value) {
            break;
        }
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    const char* mark = std::strchr(scientific, 'e');
    const int exponent = std::atoi(mark + 1);
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    return std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
}

}  // namespace

bool ParseNumber(std::string_view text, double& value) {
    if (!DecimalCharacters(text)) {
        return false;
    }
    const std::string copy(text);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), &end);
    // Out of range is an overflow or an underflow to zero; subnormal numbers are fine.
    const bool outOfRange = errno == ERANGE && (parsed == 0.0 || !std::isfinite(parsed));
    if (end != copy.c_str() + copy.size() || outOfRange || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseNumber(std::string_view text, float& value) {
    double wide = 0.0;
    if (!ParseNumber(text, wide)) {
        return false;
    }
    // Rounded once, from the text, like strtof: through double it may round twice.
    const std::string copy(text);
    errno = 0;
    const float parsed = std::strtof(copy.c_str(), nullptr);
    if (errno == ERANGE && (parsed == 0.0f || !std::isfinite(parsed))) {
        return false;
    }
    value = parsed;
    return true;
}

std::string ShortestText(double value) {
    return Shortest(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

std::string ShortestText(float value) {
    return Shortest(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

}  // namespace platform
