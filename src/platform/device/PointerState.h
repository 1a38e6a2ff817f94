#pragma once
// PointerState: the primary pointer (the left mouse button or the first touch) as the device
// layer reports it: held or not, whether it went down or up during this frame, and its position
// in screen pixels (origin at the bottom-left, y up). An engine service
// (Engine::Current().Service<PointerState>()). The device calls BeginFrame before it feeds the
// frame's events, so the went-down and went-up flags last exactly one frame.

#include <glm/glm.hpp>

namespace platform {

class PointerState {
public:
    bool pressed() const { return pressed_; }
    bool wentDown() const { return wentDown_; }
    bool wentUp() const { return wentUp_; }
    glm::vec2 position() const { return position_; }
    // The position with z 0, as screen-space code reads it.
    glm::vec3 position3() const { return {position_, 0.0f}; }

    void BeginFrame() {
        wentDown_ = false;
        wentUp_ = false;
    }
    void Press(glm::vec2 at) {
        position_ = at;
        if (!pressed_) {
            pressed_ = true;
            wentDown_ = true;
        }
    }
    void Release(glm::vec2 at) {
        position_ = at;
        if (pressed_) {
            pressed_ = false;
            wentUp_ = true;
        }
    }
    void Move(glm::vec2 to) { position_ = to; }

private:
    bool pressed_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    glm::vec2 position_{0.0f};
};

}  // namespace platform
