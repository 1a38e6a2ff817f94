/*
 * Reads the screen's safe rectangle once and turns its two opposite corners into anchors for the
 * RectTransform on the same object, failing loudly if there is none.
 */
#include "game/presentation/SafeArea.h"

#include "platform/engine/Engine.h"

namespace game {

void SafeArea::OnCreate() {
    rectTransform_ = object().FindComponent<platform::RectTransform>();
    if (rectTransform_ == nullptr) {
        throw platform::MissingReferenceError("missing reference: SafeArea on " + object().Path() +
                                              " needs a RectTransform on its object");
    }
    const platform::ScreenInfo& screen =
        platform::Engine::Current().Service<platform::ScreenInfo>();
    safeArea_ = screen.safeArea();
    // Corners first, fractions after: on a screen 2000 high, a safe part from 100 with height 1800
    // gives 0.05 and 0.95.
    minAnchor_ = {safeArea_.x, safeArea_.y};
    maxAnchor_ = {safeArea_.x + safeArea_.width, safeArea_.y + safeArea_.height};
    minAnchor_.x /= static_cast<float>(screen.width());
    minAnchor_.y /= static_cast<float>(screen.height());
    maxAnchor_.x /= static_cast<float>(screen.width());
    maxAnchor_.y /= static_cast<float>(screen.height());
    rectTransform_->anchorMin = minAnchor_;
    rectTransform_->anchorMax = maxAnchor_;
}

}  // namespace game
