#pragma once
// SoundButton: the menu's sound on/off button. Put on an object with a Button and an Image: a
// click flips the sound setting (saved at once), and the image shows the setting, `onSprite`
// while sound is on and `offSprite` while it is off. The look is read from the setting on start
// and every frame, so it also follows the S key and the "sound" action, and a new scene shows
// what the preferences hold.

#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace game {

class SoundButton : public platform::ComponentBase<SoundButton> {
public:
    static constexpr std::string_view kTypeName = "SoundButton";

    std::string onSprite = "sound_on";
    std::string offSprite = "sound_off";

    template <typename V>
    void VisitFields(V& v) {
        v("onSprite", onSprite);
        v("offSprite", offSprite);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowSetting();

    platform::Ref<platform::UiImage> image_;
};

}  // namespace game
