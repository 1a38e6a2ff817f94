#pragma once
// The desktop's stand-in for a phone's notch: SQUADRUSH_SAFE_AREA="TOP,BOTTOM,LEFT,RIGHT"
// (pixels kept clear at each edge) sets the safe area that ScreenInfo reports.

#include <optional>

#include "platform/device/ScreenInfo.h"

namespace platform {

inline constexpr const char* kSafeAreaVariable = "SQUADRUSH_SAFE_AREA";

// The insets the environment asks for, nothing when the variable is unset. A malformed value
// throws InsetsError naming the variable.
std::optional<SafeAreaInsets> SafeAreaFromEnvironment();

}  // namespace platform
