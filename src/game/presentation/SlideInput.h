#pragma once
// SlideInput: the primary pointer as three events while the game runs (state GAME): a press, a
// slide every held frame with the displacement since the press (per axis a fraction of the
// screen size, times slideCoefficient), and a release. In every other state it reads nothing,
// so a press begun in the menu (the tap on play) is never seen and its release raises nothing.
// Which handlers listen is up to content; the events may be left empty.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/ui/UiEvent.h"

namespace game {

// The slide event: its listeners take the slide value.
using OnMouseDrag = platform::UiEvent<glm::vec2>;

class SlideInput : public platform::ComponentBase<SlideInput> {
public:
    static constexpr std::string_view kTypeName = "SlideInput";

    glm::vec2 slideCoefficient{0.0f};
    platform::UiEvent<> onMouseDown;
    OnMouseDrag onMouseDrag;
    platform::UiEvent<> onMouseUp;

    template <typename V>
    void VisitFields(V& v) {
        v("slideCoefficient", slideCoefficient);
        v("onMouseDown", onMouseDown.handlers);
        v("onMouseDrag", onMouseDrag.handlers);
        v("onMouseUp", onMouseUp.handlers);
    }

    // The pointer's position relative to the screen centre, the halves in whole pixels.
    glm::vec3 GetCorrectedMousePosition() const;

    bool pressed() const { return pressed_; }
    float moveMagnitudeX() const { return moveMagnitudeX_; }
    float moveMagnitudeY() const { return moveMagnitudeY_; }
    glm::vec3 slidePressedPos() const { return slidePressedPos_; }
    glm::vec3 slideReleasedPos() const { return slideReleasedPos_; }

protected:
    void OnUpdate() override;

private:
    // One of press, slide or release, or nothing.
    void ManageSlideControl();

    glm::vec3 slidePressedPos_{0.0f};
    glm::vec3 slideReleasedPos_{0.0f};
    float moveMagnitudeX_ = 0.0f;
    float moveMagnitudeY_ = 0.0f;
    bool pressed_ = false;
};

}  // namespace game
