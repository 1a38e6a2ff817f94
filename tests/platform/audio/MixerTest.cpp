// The mixer: voices are few and go to what matters, crowds merge, levels and places hold, and
// mixing allocates nothing.
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/audio/AudioFixture.h"

using namespace platform;
using namespace audio_test;

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of this test binary, so that a test can see that none happens.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr std::size_t kBlock = 735;  // a 60 Hz frame

class MixerTest : public ::testing::Test {
protected:
    std::vector<float>& MixBlock(std::size_t frames = kBlock) {
        block.assign(2 * frames, 0.0f);
        mixer.Mix(block);
        return block;
    }
    Mixer mixer;
    std::vector<float> block;
};

TEST_F(MixerTest, AFullMixerStealsTheLowestPriorityOldestFirstAndDropsWhatRanksBelowAll) {
    const int sound = mixer.AddSound(Steady(0.01f, 2.0f));
    // Each play in a block of its own, so that none joins another.
    for (int i = 0; i < Mixer::kVoices; ++i) {
        ASSERT_TRUE(mixer.Play({sound, SoundCategory::Effects, i < 2 ? 5 : 10}));
        MixBlock(2);
    }
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    // Below every voice: dropped.
    EXPECT_FALSE(mixer.Play({sound, SoundCategory::Effects, 1}));
    EXPECT_EQ(mixer.Dropped(), 1);
    // Two voices of priority 5: a priority 10 sound takes them, then ties with the rest and
    // takes the oldest of those.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mixer.Play({sound, SoundCategory::Effects, 10}));
        MixBlock(2);
    }
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    EXPECT_FALSE(mixer.Play({sound, SoundCategory::Effects, 9}));  // nothing at 5 is left
    EXPECT_EQ(mixer.Dropped(), 2);
}

TEST_F(MixerTest, TheSameSoundPlayedManyTimesBeforeAMixIsOneVoiceALittleLouder) {
    const int sound = mixer.AddSound(Steady(0.25f, 0.5f));
    mixer.Play({sound, SoundCategory::Effects, 0, 1.0f});
    const float one = Peak(MixBlock());
    for (int i = 0; i < 10; ++i) {
        mixer.Play({sound, SoundCategory::Effects, 0, 1.0f});
    }
    MixBlock();
    EXPECT_EQ(mixer.ActiveVoices(), 2);  // the first and the ten merged
    const float both = Peak(block);
    EXPECT_GT(both, 1.5f * one);
    EXPECT_LE(both, 3.0f * one + 1e-4f);  // the first plus at most twice one
}

TEST_F(MixerTest, AStreamStartsAtMostItsRateAndGrowsLouderWithWhatIsFedIntoIt) {
    const int sound = mixer.AddSound(Steady(0.1f, 0.005f));  // shorter than a block
    const int stream = mixer.AddStream({sound, SoundCategory::Shots, 0, 10.0f, 0.3f, 1.0f, 0.0f});
    auto startsInASecond = [&](int perFrame, float& loudest) {
        int starts = 0;
        loudest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            mixer.Feed(stream, perFrame, 0.0f);
            const float peak = Peak(MixBlock());
            starts += peak > 0.0f ? 1 : 0;
            loudest = std::max(loudest, peak);
        }
        return starts;
    };
    float few = 0.0f;
    float many = 0.0f;
    EXPECT_EQ(startsInASecond(1, few), 10);
    EXPECT_EQ(startsInASecond(1000, many), 10);  // a thousand guns: still ten a second
    EXPECT_LE(mixer.ActiveVoices(), 1);
    EXPECT_GT(many, 1.5f * few);
    EXPECT_LE(many, 0.1f * 1.0f * 0.7072f + 1e-4f);  // the stream's loudest, at the centre
}

TEST_F(MixerTest, PanPlacesASoundAndCategoryVolumesAndMuteGlideWithoutAJump) {
    const int sound = mixer.AddSound(Steady(0.5f, 2.0f));
    mixer.Play({sound, SoundCategory::Effects, 0, 1.0f, -1.0f});
    MixBlock();
    EXPECT_NEAR(Peak(Channel(block, 0)), 0.5f, 1e-4f);
    EXPECT_NEAR(Peak(Channel(block, 1)), 0.0f, 1e-4f);

    mixer.SetCategoryVolume(SoundCategory::Effects, 0.5f);
    const auto left = Channel(MixBlock(), 0);  // glides from 0.5 down to 0.25 over the block
    EXPECT_NEAR(left.front(), 0.5f, 0.01f);
    EXPECT_NEAR(left.back(), 0.25f, 1e-3f);
    for (std::size_t i = 1; i < left.size(); ++i) {
        EXPECT_LE(std::abs(left[i] - left[i - 1]), 0.001f) << "jumps at " << i;
    }
    // Other categories are untouched.
    const int ui = mixer.AddSound(Steady(0.5f, 2.0f));
    mixer.Play({ui, SoundCategory::Interface, 0, 1.0f, 1.0f});
    MixBlock();
    EXPECT_NEAR(Peak(Channel(block, 1)), 0.5f, 1e-4f);

    mixer.SetMuted(true);
    MixBlock();
    EXPECT_NEAR(block[block.size() - 1], 0.0f, 1e-3f);
    EXPECT_EQ(Peak(MixBlock()), 0.0f);
    mixer.SetMuted(false);
    MixBlock();
    EXPECT_NEAR(Peak(Channel(block, 1)), 0.5f, 1e-3f);
}

TEST_F(MixerTest, ALoopHoldsOneVoiceWhileItsLevelIsAboveZero) {
    const int sound = mixer.AddSound(Steady(0.5f, 0.01f));  // shorter than a block: it wraps
    const int loop = mixer.AddLoop(sound, SoundCategory::Effects, 0);
    MixBlock();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    mixer.SetLoop(loop, 1.0f, 0.0f);
    for (int i = 0; i < 5; ++i) {
        MixBlock();
    }
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    EXPECT_NEAR(block[block.size() - 1], 0.5f * 0.7071f, 1e-3f);
    mixer.SetLoop(loop, 0.0f, 0.0f);
    MixBlock();  // glides out
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(Peak(MixBlock()), 0.0f);
}

TEST_F(MixerTest, LoudCrowdsAreLimitedBelowFullScale) {
    for (int i = 0; i < Mixer::kVoices; ++i) {
        mixer.Play({mixer.AddSound(Steady(1.0f, 0.5f)), SoundCategory::Effects, 0, 1.0f});
    }
    EXPECT_LE(Peak(MixBlock()), 1.0f);
    EXPECT_GT(Peak(block), 0.9f);
}

TEST_F(MixerTest, PlayingFeedingAndMixingAllocateNothing) {
    const int sound = mixer.AddSound(Steady(0.1f, 0.2f));
    const int stream = mixer.AddStream({sound});
    const int loop = mixer.AddLoop(sound, SoundCategory::Effects, 0);
    std::vector<float> stereo(2 * kBlock);
    const long before = allocations.load();
    for (int frame = 0; frame < 120; ++frame) {
        mixer.Feed(stream, 1000, 0.3f);
        mixer.SetLoop(loop, frame % 2 == 0 ? 1.0f : 0.0f, -0.2f);
        for (int i = 0; i < 40; ++i) {
            mixer.Play({sound, SoundCategory::Effects, i % 7, 0.5f, 0.1f * (i % 10 - 5)});
        }
        mixer.Mix(stereo);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace

namespace {

// A voice sped up reads between samples in runs; a run may end past the clip's last sample,
// which must end the voice there and never read beyond the clip (the sanitizer run checks).
TEST_F(MixerTest, ASpedUpVoiceEndsAtItsClipsEndWhateverTheLengthAndRate) {
    for (std::size_t length : {37u, 100u, 735u, 5292u}) {
        for (float rate : {1.01f, 1.05f, 1.3f, 1.5f, 1.99f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << length << " samples at rate " << rate);
            Mixer fresh;
            SoundClip clip;
            clip.samples.assign(length, 0.25f);
            const int sound = fresh.AddSound(std::move(clip));
            ASSERT_TRUE(fresh.Play({sound, SoundCategory::Effects, 0, 1.0f, 0.0f, rate}));
            std::vector<float> out;
            for (int b = 0; b < 12; ++b) {
                out.assign(2 * kBlock, 0.0f);
                fresh.Mix(out);
            }
            EXPECT_EQ(Peak(out), 0.0f) << "the voice should have ended";
        }
    }
}

}  // namespace
