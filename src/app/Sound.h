#pragma once
// The run's sound: the engine's audio system, the game's sounds on its event stream, and
// where the mixed sound goes: the sound card in a window (none found: silent, said once in
// the log), and the WAV file of --audio-out, headless or not. Headless without --audio-out
// nothing is mixed. Also binds the "sound" action (the S key): "sound" flips the setting,
// "sound on" / "sound off" set it.

#include <memory>
#include <optional>
#include <string>

#include "game/presentation/GameSounds.h"

namespace platform {
class Engine;
class InputActions;
class WavWriter;
}  // namespace platform

namespace app {

struct SoundOptions {
    bool device = false;                 // play on the sound card
    std::optional<std::string> wavFile;  // --audio-out
};

class RunSound {
public:
    // Throws platform::WavError when the WAV file cannot be created.
    RunSound(platform::Engine& engine, const SoundOptions& options);
    // After every engine step: the frame's sound, as long as the frame lasted.
    void AfterFrame();
    // What the recording goes on for after the last frame, for the last sounds to ring out.
    static constexpr double kTailSeconds = 1.5;

    // Completes the WAV file (after kTailSeconds more of sound); throws platform::WavError when it
    // could not be written.
    void Finish();

private:
    platform::Engine& engine_;
    std::unique_ptr<game::GameSounds> sounds_;
    platform::WavWriter* wav_ = nullptr;  // owned by the audio system
};

void BindSoundActions(platform::InputActions& actions);

}  // namespace app
