/*
 * Parses safe area insets from text and works out the safe rectangle from the stored size and
 * insets. The insets stay as given and are clamped only when the rectangle is asked for, so a
 * later resize needs no correction of them.
 */
#include "platform/device/ScreenInfo.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace platform {

SafeAreaInsets ParseInsets(std::string_view text) {
    std::vector<int> values;
    std::size_t start = 0;
    // The bound is inclusive so that an empty last part is still read: "1,2,3," fails on its empty
    // fourth part, not on the count.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Parsing must reach the part's end, which refuses "12px" and "1.5".
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 0) {
            throw InsetsError("safe area insets '" + std::string(text) +
                              "': expected TOP,BOTTOM,LEFT,RIGHT in whole pixels, not '" +
                              std::string(part) + "'");
        }
        values.push_back(value);
        start = comma + 1;
    }
    if (values.size() != 4) {
        throw InsetsError("safe area insets '" + std::string(text) +
                          "': expected four numbers TOP,BOTTOM,LEFT,RIGHT, found " +
                          std::to_string(values.size()));
    }
    return {values[0], values[1], values[2], values[3]};
}

void ScreenInfo::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

ScreenRect ScreenInfo::safeArea() const {
    const int x = std::min(insets_.left, width_);
    const int y = std::min(insets_.bottom, height_);
    // Width 540 with left 30 and right 20 leaves 490; insets wider than the screen leave 0.
    const int w = std::max(0, width_ - insets_.left - insets_.right);
    const int h = std::max(0, height_ - insets_.top - insets_.bottom);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
            static_cast<float>(h)};
}

}  // namespace platform
