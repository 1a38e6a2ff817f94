/*
 * Computes a canvas's scale for a screen, and enters the canvas in its scene's UiSystem when
 * enabled and takes it out when disabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/device/ScreenInfo.h"
#include "platform/ui/UiSystem.h"

namespace platform {

float Canvas::ScaleFactor(int width, int height) const {
    // The default reference on a 1080 x 2400 screen gives min(1, 1.25) = 1. A reference side of
    // zero or less counts as ratio 1, avoiding the division.
    const float x = referenceResolution.x > 0.0f ? width / referenceResolution.x : 1.0f;
    const float y = referenceResolution.y > 0.0f ? height / referenceResolution.y : 1.0f;
    return std::min(x, y);
}

float Canvas::ScaleFactor(const ScreenInfo& screen) const {
    return ScaleFactor(screen.width(), screen.height());
}

void Canvas::OnEnable() {
    scene().System<UiSystem>().Register(*this);
}

void Canvas::OnDisable() {
    scene().System<UiSystem>().Unregister(*this);
}

}  // namespace platform
