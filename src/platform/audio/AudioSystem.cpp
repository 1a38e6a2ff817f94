#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioSystem::AudioSystem()
    : mixed_(2 * static_cast<std::size_t>(kBlockFrames)),
      pcm_(2 * static_cast<std::size_t>(kBlockFrames)) {}

void AudioSystem::AddSink(std::unique_ptr<AudioSink> sink) {
    sinks_.push_back(std::move(sink));
}

void AudioSystem::EndFrame(double seconds) {
    if (sinks_.empty() || !(seconds > 0.0)) {
        return;
    }
    const double exact = seconds * kSampleRate + carry_;
    // A hair of slack so that 1/60 s in float makes 735 samples, not 734 with a carry.
    auto frames = static_cast<long>(std::floor(exact + 1e-3));
    carry_ = exact - static_cast<double>(frames);
    while (frames > 0) {
        const auto block = static_cast<std::size_t>(std::min<long>(frames, kBlockFrames));
        const std::span<float> stereo(mixed_.data(), 2 * block);
        const std::span<std::int16_t> pcm(pcm_.data(), 2 * block);
        mixer_.Mix(stereo);
        ToPcm16(stereo, pcm);
        for (const auto& sink : sinks_) {
            sink->Write(pcm);
        }
        frames -= static_cast<long>(block);
        framesMixed_ += static_cast<long>(block);
    }
}

void ToPcm16(std::span<const float> in, std::span<std::int16_t> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Rounded half away from zero, without the library call (a frame has 1,470 of these).
        const float scaled = std::clamp(in[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
}

}  // namespace platform
