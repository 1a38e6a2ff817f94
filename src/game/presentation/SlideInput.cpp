/*
 * Turns the pointer's state into press, drag and release events through one flag, which says that
 * a press was seen here. Drags and releases count only while that flag is set, and each update
 * raises one event at most.
 */
#include "game/presentation/SlideInput.h"

#include "game/flow/GameManager.h"
#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

platform::PointerState& Pointer() {
    return platform::Engine::Current().Service<platform::PointerState>();
}

platform::ScreenInfo& Screen() {
    return platform::Engine::Current().Service<platform::ScreenInfo>();
}

}  // namespace

void SlideInput::OnUpdate() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->GameState() != GameState::GAME) {
        return;
    }
    ManageSlideControl();
}

glm::vec3 SlideInput::GetCorrectedMousePosition() const {
    // Each component is read on its own, as the pointer may be fed between reads.
    const float x = Pointer().position3().x - static_cast<float>(Screen().width() / 2);
    // Integer division drops the odd pixel: a height of 1081 takes off 540.
    const float y = Pointer().position3().y - static_cast<float>(Screen().height() / 2);
    const float z = Pointer().position3().z;
    return {x, y, z};
}

void SlideInput::ManageSlideControl() {
    const platform::PointerState& pointer = Pointer();
    // The press wins over the drag in its own frame, so the first drag comes an update later at
    // the earliest.
    if (pointer.wentDown() && !pressed_) {
        pressed_ = true;
        slidePressedPos_ = GetCorrectedMousePosition();
        slideReleasedPos_ = GetCorrectedMousePosition();
        onMouseDown.Invoke();
    } else if (pointer.pressed() && pressed_) {
        slideReleasedPos_ = GetCorrectedMousePosition();
        // With a coefficient of 2 and a width of 1000, a move of 250 gives 0.5.
        moveMagnitudeX_ = (slideReleasedPos_.x - slidePressedPos_.x) * slideCoefficient.x /
                          static_cast<float>(Screen().width());
        moveMagnitudeY_ = (slideReleasedPos_.y - slidePressedPos_.y) * slideCoefficient.y /
                          static_cast<float>(Screen().height());
        onMouseDrag.Invoke({moveMagnitudeX_, moveMagnitudeY_});
    } else if (pointer.wentUp() && pressed_) {
        // Flag and magnitudes are cleared before the event, so release listeners already read the
        // resting state.
        pressed_ = false;
        moveMagnitudeX_ = 0.0f;
        moveMagnitudeY_ = 0.0f;
        onMouseUp.Invoke();
    }
}

}  // namespace game
