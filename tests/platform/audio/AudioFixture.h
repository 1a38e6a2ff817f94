#pragma once
// Helpers for sound tests: plain clips whose level is easy to read back, and loudness.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioSink.h"
#include "platform/audio/SoundClip.h"

namespace audio_test {

// `seconds` of a steady level: what a voice plays is then its gain times `level`.
inline platform::SoundClip Steady(float level, float seconds) {
    platform::SoundClip clip;
    clip.samples.assign(static_cast<std::size_t>(seconds * platform::kSampleRate), level);
    return clip;
}

inline float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(std::span<const float> stereo, int channel) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) {
        out.push_back(stereo[i]);
    }
    return out;
}

// Keeps whatever is written to it.
class RecordingSink : public platform::AudioSink {
public:
    void Write(std::span<const std::int16_t> stereo) override {
        samples.insert(samples.end(), stereo.begin(), stereo.end());
    }
    std::vector<std::int16_t> samples;
};

}  // namespace audio_test
