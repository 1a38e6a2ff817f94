// Made sounds: the pitch asked for, the same samples every time, normalised peaks.
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioFixture.h"

using namespace platform;

namespace {

// Counts the neighbouring samples whose signs differ, taking zero as positive, so silence gives 0,
// as does a clip of fewer than two samples. A sine changes sign twice a cycle: 440 Hz held for one
// second gives about 880.
int ZeroCrossings(const SoundClip& clip) {
    int crossings = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i) {
        crossings += (clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f) ? 1 : 0;
    }
    return crossings;
}

TEST(Synth, AHeldToneHasItsPitchAndAGlideEndsWhereAsked) {
    SoundClip held = Silence(1.0f);
    AddTone(held, {.length = 1.0f, .from = 440.0f, .decay = 0.0f});
    EXPECT_NEAR(ZeroCrossings(held), 880, 2);

    // The last tenth of an exponential glide from 200 to 800 Hz averages
    // 200 * (4 - 4^0.9) / (0.1 ln 4), about 747 Hz.
    SoundClip glide = Silence(1.0f);
    AddTone(glide, {.length = 1.0f, .from = 200.0f, .to = 800.0f, .decay = 0.0f});
    SoundClip tail;
    // Keeps the last tenth of a second. Its crossings times 10 are crossings a second, and half of
    // that is Hz: 149 crossings read as 745. One crossing is worth 5 Hz, so the tolerance of 10
    // allows for two.
    tail.samples.assign(glide.samples.end() - kSampleRate / 10, glide.samples.end());
    EXPECT_NEAR(ZeroCrossings(tail) * 10 / 2, 747, 10);
}

TEST(Synth, NoiseIsTheSameEveryTimeForItsSeedAndNormalizeSetsThePeak) {
    auto make = [](std::uint32_t seed) {
        SoundClip clip = Silence(0.2f);
        AddNoise(clip, {.length = 0.2f, .fromHz = 6000.0f, .toHz = 500.0f, .seed = seed});
        Normalize(clip, 0.8f);
        return clip;
    };
    EXPECT_EQ(make(3).samples, make(3).samples);
    EXPECT_NE(make(3).samples, make(4).samples);
    EXPECT_FLOAT_EQ(audio_test::Peak(make(3).samples), 0.8f);

    // A silent clip has a peak of 0, and scaling by 0.8 / 0 would fill it with NaN, so it has to
    // stay silent.
    SoundClip silent = Silence(0.1f);
    Normalize(silent, 0.8f);
    EXPECT_EQ(audio_test::Peak(silent.samples), 0.0f);
}

TEST(Synth, SoundsCutAtTheClipsEndAndFadedEndsStartAndStopAtZero) {
    SoundClip clip = Silence(0.1f);
    // This tone would last until 1.05 s in a clip of 0.1 s; the size check below shows that adding
    // it does not lengthen the clip.
    AddTone(clip, {.start = 0.05f, .length = 1.0f, .from = 300.0f, .decay = 0.0f});
    AddTone(clip, {.start = 5.0f, .length = 1.0f, .from = 300.0f});  // wholly outside
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(0.1f * kSampleRate));
    FadeEnds(clip, 0.01f);
    EXPECT_EQ(clip.samples.front(), 0.0f);
    EXPECT_EQ(clip.samples.back(), 0.0f);
}

}  // namespace
