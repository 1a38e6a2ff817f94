/*
 * Sets up the run's audio system, attaches the requested outputs as sinks and feeds it once per
 * frame. The game's sounds get their turn first in each frame, then the system is told how much
 * time to close off. The sound action changes the setting through the game's own functions.
 */
#include "app/Sound.h"

#include <stdexcept>

#include "game/presentation/SoundSetting.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"
#include "platform/audio/openal/OpenAlDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"

namespace app {

RunSound::RunSound(platform::Engine& engine, const SoundOptions& options) : engine_(engine) {
    auto& audio = engine.InstallService(std::make_shared<platform::AudioSystem>());
    if (options.wavFile) {
        auto wav = std::make_unique<platform::WavWriter>(*options.wavFile);
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; Finish
        // needs it to close the file.
        wav_ = wav.get();
        audio.AddSink(std::move(wav));
    }
    if (options.device) {
        if (auto device = platform::OpenAlDevice::Open(engine.log())) {
            audio.AddSink(std::move(device));
        }
    }
    game::ApplySoundSetting(engine);
    sounds_ = std::make_unique<game::GameSounds>(engine, audio);
}

void RunSound::AfterFrame() {
    sounds_->AfterFrame();
    // Unscaled time keeps the sound as long as the real frame even when game time is slowed or
    // paused.
    engine_.Service<platform::AudioSystem>().EndFrame(engine_.time().unscaledDeltaTime);
}

void RunSound::Finish() {
    // Without a recording there is nothing to complete, so no tail is mixed either.
    if (wav_ != nullptr) {
        // The last sounds ring out (a win ends the run on the frame it is won).
        engine_.Service<platform::AudioSystem>().EndFrame(kTailSeconds);
        wav_->Close();
    }
}

void BindSoundActions(platform::InputActions& actions) {
    actions.Bind("sound", [](const platform::InputAction& action) {
        platform::Engine& engine = platform::Engine::Current();
        if (action.args.empty()) {
            game::ToggleSound(engine);
        } else if (action.args[0] == "on" || action.args[0] == "off") {
            game::SetSoundOn(engine, action.args[0] == "on");
        } else {
            throw std::runtime_error("sound: \"" + action.args[0] + "\" is neither on nor off");
        }
    });
}

}  // namespace app
