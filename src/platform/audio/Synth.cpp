/*
 * Builds sounds by adding tones and filtered noise sample by sample into a clip of fixed length.
 * Both generators cut their time range to the clip, then multiply a wave or noise value by the
 * gain and a shared envelope. Silence comes first because the generators never lengthen a clip.
 * Sums are not clamped, so overlapping sounds can pass 1 until Normalize scales the finished mix.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kReleaseSeconds = 0.01f;
constexpr float kDecayDepth = 6.9f;  // e^-6.9 is about -60 dB

struct Span {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The clip's samples the sound covers, cut to the clip.
Span Covered(const SoundClip& clip, float start, float length) {
    // A negative start moves to 0 without shortening the length, so the sound is shifted, not
    // trimmed.
    const auto first = static_cast<std::size_t>(std::max(0.0f, start) * kSampleRate);
    if (first >= clip.samples.size()) {
        return {};
    }
    const auto count = static_cast<std::size_t>(std::max(0.0f, length) * kSampleRate);
    // The check above keeps this subtraction from wrapping. In a clip of 22050 samples, start 0.25
    // and length 0.5 give first 11025 and a count cut from 22050 to 11025.
    return {first, std::min(count, clip.samples.size() - first)};
}

float Envelope(float t, float length, float attack, float decay) {
    float level = attack > 0.0f && t < attack ? t / attack : 1.0f;
    if (decay > 0.0f) {
        // At the end of the length, decay 1 leaves a level of about 0.001 and decay 0.5 about
        // 0.03. A length of zero covers no samples, so it never reaches this division.
        level *= std::exp(-kDecayDepth * decay * t / length);
    } else if (t > length - kReleaseSeconds) {
        level *= std::max(0.0f, (length - t) / kReleaseSeconds);
    }
    return level;
}

float Shape(Wave wave, float phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 0.7f : -0.7f;  // as loud to the ear as the others
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

}  // namespace

SoundClip Silence(float seconds) {
    SoundClip clip;
    clip.samples.assign(static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f);
    return clip;
}

void AddTone(SoundClip& clip, const Tone& tone) {
    const Span span = Covered(clip, tone.start, tone.length);
    const float to = tone.to > 0.0f ? tone.to : tone.from;
    // Phase is summed step by step, since the pitch changes with each sample; this keeps the wave
    // continuous through glides and vibrato.
    double phase = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float along = t / tone.length;
        // Equal times give equal pitch ratios: from 440 to 880 Hz, the halfway pitch is about 622
        // Hz, not 660.
        float pitch = tone.from * std::pow(to / tone.from, along);
        if (tone.vibratoDepth > 0.0f) {
            pitch *= 1.0f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t);
        }
        phase += pitch / kSampleRate;
        phase -= std::floor(phase);
        clip.samples[span.first + i] += tone.gain *
                                        Envelope(t, tone.length, tone.attack, tone.decay) *
                                        Shape(tone.wave, static_cast<float>(phase));
    }
}

void AddNoise(SoundClip& clip, const Noise& noise) {
    const Span span = Covered(clip, noise.start, noise.length);
    const float to = noise.toHz > 0.0f ? noise.toHz : noise.fromHz;
    // Xorshift can never leave a state of 0, so seed 0 gives the same noise as seed 1.
    std::uint32_t state = noise.seed != 0 ? noise.seed : 1;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < span.count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float cutoff = noise.fromHz * std::pow(to / noise.fromHz, t / noise.length);
        // The share of the gap to the new input that the filter closes per sample: about 0.68 at
        // 8000 Hz, nearer 0 for lower cut-offs.
        const float k = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
        // xorshift32: cheap, and the same numbers on every platform
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        filtered += k * (white - filtered);
        clip.samples[span.first + i] +=
            noise.gain * Envelope(t, noise.length, noise.attack, noise.decay) * filtered;
    }
}

void Normalize(SoundClip& clip, float peak) {
    float loudest = 0.0f;
    for (float sample : clip.samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest <= 0.0f) {
        return;
    }
    const float scale = peak / loudest;
    for (float& sample : clip.samples) {
        sample *= scale;
    }
}

void FadeEnds(SoundClip& clip, float seconds) {
    // Capping at half the clip keeps the two fades from overlapping. With n = 4 the levels run 0,
    // 0.25, 0.5, 0.75 inwards from each end.
    const std::size_t n =
        std::min(clip.samples.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float level = static_cast<float>(i) / static_cast<float>(n);
        clip.samples[i] *= level;
        clip.samples[clip.samples.size() - 1 - i] *= level;
    }
}

}  // namespace platform
