#include "game/presentation/SoundSetting.h"

#include <exception>

#include "platform/audio/AudioSystem.h"
#include "platform/content/Preferences.h"
#include "platform/engine/Engine.h"

namespace game {

bool IsSoundOn(const platform::Preferences& prefs) {
    return !prefs.HasKey(kSoundKey) || prefs.GetInt(kSoundKey) != 0;
}

void SetSoundOn(platform::Engine& engine, bool on) {
    auto& prefs = engine.Service<platform::Preferences>();
    prefs.SetInt(kSoundKey, on ? 1 : 0);
    try {
        prefs.Save();
    } catch (const std::exception& error) {
        engine.log().Error(std::string("the sound setting was not saved: ") + error.what());
    }
    ApplySoundSetting(engine);
    engine.log().Info(on ? "sound on" : "sound off");
}

bool ToggleSound(platform::Engine& engine) {
    const bool on = !IsSoundOn(engine.Service<platform::Preferences>());
    SetSoundOn(engine, on);
    return on;
}

void ApplySoundSetting(platform::Engine& engine) {
    if (auto* audio = engine.FindService<platform::AudioSystem>()) {
        audio->SetEnabled(IsSoundOn(engine.Service<platform::Preferences>()));
    }
}

}  // namespace game
