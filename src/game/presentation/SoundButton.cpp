/*
 * Links a click to the saved sound setting and draws the button from that setting, never from a
 * state of its own. Start, click and update all go through one refresh, so they cannot disagree.
 */
#include "game/presentation/SoundButton.h"

#include "game/presentation/SoundSetting.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

namespace game {

void SoundButton::OnStart() {
    auto* button = object().FindComponent<platform::Button>();
    auto* image = object().FindComponent<platform::UiImage>();
    if (button == nullptr || image == nullptr) {
        throw platform::MissingReferenceError("missing reference: the sound button " +
                                              object().name() + " needs a Button and an Image");
    }
    image_ = platform::MakeRef(*image);
    // The listener holds a reference rather than a bare pointer: the setting still flips if this
    // component is gone, and only the redraw is skipped.
    button->onClick.AddListener([self = platform::MakeRef(*this)] {
        ToggleSound(platform::Engine::Current());
        if (self) {
            self->ShowSetting();
        }
    });
    ShowSetting();
}

void SoundButton::OnUpdate() {
    ShowSetting();
}

void SoundButton::ShowSetting() {
    const bool on = IsSoundOn(platform::Engine::Current().Service<platform::Preferences>());
    const std::string& sprite = on ? onSprite : offSprite;
    // The string is assigned only when it differs, as this runs every frame.
    if (image_ && image_->sprite != sprite) {
        image_->sprite = sprite;
    }
}

}  // namespace game
