#pragma once
// AudioSystem: the game's sound output, a service of the engine
// (Engine::Current().FindService<AudioSystem>()). It owns the mixer and the sinks the mixed
// sound goes to (the device, a WAV file). After every frame, EndFrame mixes as much sound as
// the frame lasted, carrying the fraction of a sample over, so that 60 Hz frames make exactly
// 735 samples each and a headless run gives the same file every time.
//
// Without any sink nothing is mixed, and a run costs nothing. Turning sound off mutes the
// mixer: the sinks then get silence (a recorded file shows the off stretch as silence).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSink.h"
#include "platform/audio/Mixer.h"

namespace platform {

class AudioSystem {
public:
    // The longest a frame's sound is mixed in one block; longer frames mix in several.
    static constexpr int kBlockFrames = 2048;

    AudioSystem();

    Mixer& mixer() { return mixer_; }

    // Sound goes to `sink` from the next frame on, as long as the system lives.
    void AddSink(std::unique_ptr<AudioSink> sink);
    bool HasSinks() const { return !sinks_.empty(); }

    void SetEnabled(bool on) { mixer_.SetMuted(!on); }
    bool IsEnabled() const { return !mixer_.IsMuted(); }

    // Mixes `seconds` of sound (the frame's unscaled time) and hands it to every sink.
    void EndFrame(double seconds);

    // Samples mixed so far (per channel).
    long FramesMixed() const { return framesMixed_; }

private:
    Mixer mixer_;
    std::vector<std::unique_ptr<AudioSink>> sinks_;
    std::vector<float> mixed_;
    std::vector<std::int16_t> pcm_;
    double carry_ = 0.0;
    long framesMixed_ = 0;
};

// Float samples in [-1, 1] as 16-bit integers.
void ToPcm16(std::span<const float> in, std::span<std::int16_t> out);

}  // namespace platform
