#pragma once
// SoundSetting: sound on or off, kept in the preferences under "SOUND" (1 on, 0 off). A player
// who never chose has no key yet and hears sound. The choice is saved at once, so it holds
// whatever happens to the run afterwards.
//
// The menu's sound button calls ToggleSound (and shows IsSoundOn); the window's S key and the
// "sound" input action do the same.

namespace platform {
class Engine;
class Preferences;
}  // namespace platform

namespace game {

inline constexpr const char* kSoundKey = "SOUND";

bool IsSoundOn(const platform::Preferences& prefs);
// Stores the choice and applies it to the engine's audio system, if it has one. A save that
// fails is logged as an error; the choice still holds for this run.
void SetSoundOn(platform::Engine& engine, bool on);
// Flips the setting and returns the new one.
bool ToggleSound(platform::Engine& engine);
// Applies the stored setting to the audio system (at start).
void ApplySoundSetting(platform::Engine& engine);

}  // namespace game
