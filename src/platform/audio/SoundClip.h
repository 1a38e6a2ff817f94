#pragma once
// SoundClip: a mono sound as float samples in [-1, 1] at the mixer's sample rate.

#include <vector>

namespace platform {

inline constexpr int kSampleRate = 44100;  // every clip, the mixer and its outputs

struct SoundClip {
    std::vector<float> samples;

    float Seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

}  // namespace platform
