#pragma once
// SafeArea: on a user-interface rectangle directly under a canvas. On creation it sets the
// rectangle's anchors to the screen's safe area (the part under no notch or rounded corner), as
// fractions of the screen, once: a later change of orientation or size is not followed. The
// rectangle's offsets stay as authored, so with zero offsets it covers exactly the safe area.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/device/ScreenInfo.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace game {

class SafeArea : public platform::ComponentBase<SafeArea> {
public:
    static constexpr std::string_view kTypeName = "SafeArea";

    glm::vec2 minAnchor() const { return minAnchor_; }
    glm::vec2 maxAnchor() const { return maxAnchor_; }

protected:
    void OnCreate() override;

private:
    platform::RectTransform* rectTransform_ = nullptr;
    platform::ScreenRect safeArea_;
    glm::vec2 minAnchor_{0.0f};
    glm::vec2 maxAnchor_{1.0f};
};

}  // namespace game
