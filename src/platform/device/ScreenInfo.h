#pragma once
// ScreenInfo: the screen's size in pixels and its safe area (the part not under a notch or a
// rounded corner), as the device reports them. An engine service
// (Engine::Current().Service<ScreenInfo>()); headless it holds a portrait phone screen.
// On a desktop the safe area is whatever SetSafeAreaInsets asks for (see ParseInsets).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A rectangle in screen pixels, origin at the bottom-left.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Distances in pixels from each screen edge that the safe area keeps clear.
struct SafeAreaInsets {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

// Insets written as "TOP,BOTTOM,LEFT,RIGHT" (whole pixels, none negative).
class InsetsError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
SafeAreaInsets ParseInsets(std::string_view text);

class ScreenInfo {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    int width() const { return width_; }
    int height() const { return height_; }
    // Sizes below one pixel count as one.
    void SetSize(int width, int height);

    // The screen less the insets, never smaller than nothing.
    ScreenRect safeArea() const;
    const SafeAreaInsets& insets() const { return insets_; }
    void SetSafeAreaInsets(SafeAreaInsets insets) { insets_ = insets; }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    SafeAreaInsets insets_;
};

}  // namespace platform
