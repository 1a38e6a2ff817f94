// The menu's sound button: it shows the stored setting from the start, a tap flips the setting
// (saved, applied to the sound) and the look, and a change made elsewhere shows a frame later.
#include <gtest/gtest.h>

#include <optional>

#include "game/presentation/SoundButton.h"
#include "game/presentation/SoundSetting.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Preferences.h"
#include "platform/ui/UiFixture.h"

namespace {

using game::IsSoundOn;

class SoundButtonTest : public ui_test::UiFixture {
protected:
    // A 160 x 160 button at the canvas's top left, as the menu has it; its image.
    platform::UiImage& MakeSoundButton() {
        auto& canvas = MakeCanvas("Canvas");
        auto& button = MakeButton(canvas.object(), "Sound", {40, 1700}, {200, 1860});
        button.object().Add<game::SoundButton>();
        engine.Step();
        return *button.object().FindComponent<platform::UiImage>();
    }
    void Tap() {
        Press(kCentre);
        Release(kCentre);
    }

    static constexpr glm::vec2 kCentre{60.0f, 890.0f};  // (120, 1780) at scale 0.5
    platform::Preferences& prefs = engine.Service<platform::Preferences>();
    platform::AudioSystem& audio = engine.InstallService(std::make_shared<platform::AudioSystem>());
};

TEST_F(SoundButtonTest, ShowsTheStoredSettingFromItsFirstFrame) {
    const struct {
        std::optional<int> stored;
        const char* sprite;
    } cases[] = {{std::nullopt, "sound_on"}, {0, "sound_off"}, {1, "sound_on"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        prefs.DeleteKey(game::kSoundKey);
        if (c.stored) {
            prefs.SetInt(game::kSoundKey, *c.stored);
        }
        EXPECT_EQ(MakeSoundButton().sprite, c.sprite);
    }
}

TEST_F(SoundButtonTest, ATapFlipsTheSettingTheSoundAndTheLook) {
    platform::UiImage& image = MakeSoundButton();
    Tap();
    EXPECT_FALSE(IsSoundOn(prefs));
    EXPECT_EQ(prefs.GetInt(game::kSoundKey), 0);
    EXPECT_FALSE(audio.IsEnabled());
    EXPECT_EQ(image.sprite, "sound_off");
    Tap();
    EXPECT_TRUE(IsSoundOn(prefs));
    EXPECT_TRUE(audio.IsEnabled());
    EXPECT_EQ(image.sprite, "sound_on");

    // The S key and the "sound" action set it without the button: the look follows.
    game::SetSoundOn(engine, false);
    engine.Step();
    EXPECT_EQ(image.sprite, "sound_off");
}

}  // namespace
