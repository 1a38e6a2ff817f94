// The audio system mixes exactly as long as the frames lasted into its sinks; the WAV file is
// what a player reads.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"

using namespace platform;
using namespace audio_test;
namespace fs = std::filesystem;

namespace {

// Reads a little-endian number of up to four bytes, starting at the highest byte so that each
// shift makes room for the next lower one. The cast to unsigned char keeps a byte of 0x80 or more
// from spreading its sign over the upper bits. The caller must see that the bytes exist.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioSystem, SixtyFramesOfASixtiethMakeOneSecondOfSoundInEverySink) {
    AudioSystem audio;
    audio.EndFrame(1.0 / 60.0);  // no sink yet: nothing is mixed
    EXPECT_EQ(audio.FramesMixed(), 0);
    auto sink = std::make_unique<RecordingSink>();
    // The reference is taken before the pointer is moved away; the move changes the owner but not
    // the address, so the recording can still be read through it.
    RecordingSink& recorded = *sink;
    audio.AddSink(std::move(sink));
    const int sound = audio.mixer().AddSound(Steady(0.5f, 2.0f));
    audio.mixer().Play({sound});
    for (int frame = 0; frame < 60; ++frame) {
        audio.EndFrame(1.0f / 60.0f);
        // A sixtieth of a second is 44100 / 60 = 735 frames of two samples. The float length is
        // not exact, so the total is checked after each frame to catch a rounding error as soon as
        // it appears.
        ASSERT_EQ(recorded.samples.size(), 2u * 735u * static_cast<std::size_t>(frame + 1));
    }
    EXPECT_EQ(audio.FramesMixed(), kSampleRate);
    EXPECT_EQ(recorded.samples[0],
              static_cast<std::int16_t>(std::lrint(0.5f * 0.70710677f * 32767.0f)));

    // A long frame mixes in several blocks; turned off, the sinks get silence.
    audio.SetEnabled(false);
    audio.EndFrame(0.1);
    EXPECT_EQ(audio.FramesMixed(), kSampleRate + 4410);
    audio.EndFrame(0.1);
    // Only the last sample of a second disabled frame is checked, so the test does not ask for
    // silence from the very first sample.
    EXPECT_EQ(recorded.samples.back(), 0);
}

TEST(WavWriter, WritesAPlayableHeaderAndTheSamplesAsGiven) {
    const fs::path file =
        fs::temp_directory_path() / ("wav-test-" + std::to_string(::getpid()) + ".wav");
    {
        WavWriter wav(file.string());
        const std::vector<std::int16_t> samples = {1, -1, 32767, -32768, 300, -300};
        // Six samples are three stereo frames of four bytes, so the two writes make 6 frames and
        // 24 bytes after the 44-byte header.
        wav.Write(samples);
        wav.Write(samples);
        EXPECT_EQ(wav.Frames(), 6);
        wav.Close();
    }
    const std::string bytes = ReadBytes(file);
    fs::remove(file);
    ASSERT_EQ(bytes.size(), 44u + 24u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: the other 36 of the header plus 24 of data.
    EXPECT_EQ(Le(bytes, 4, 4), 36u + 24u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(bytes, 22, 2), 2u);  // stereo
    EXPECT_EQ(Le(bytes, 24, 4), static_cast<std::uint32_t>(kSampleRate));
    EXPECT_EQ(Le(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Le(bytes, 40, 4), 24u);
    // The fourth sample starts 3 * 2 = 6 bytes into the data. It reads as 32768 unsigned, and the
    // cast brings back the sign.
    EXPECT_EQ(static_cast<std::int16_t>(Le(bytes, 44 + 6, 2)), -32768);
}

TEST(WavWriter, TheHeaderKeepsUpWhileWritingSoAKilledRunLeavesAPlayableFile) {
    const fs::path file =
        fs::temp_directory_path() / ("wav-open-" + std::to_string(::getpid()) + ".wav");
    WavWriter wav(file.string());
    const std::vector<std::int16_t> second(2 * kSampleRate, 7);
    // One second of stereo is 88200 samples or 176400 bytes, which the header must already count
    // before Close. The 20 samples after it add 40 bytes that are only required once the file is
    // closed.
    wav.Write(second);
    wav.Write(std::vector<std::int16_t>(20, 7));  // not yet in the header
    const std::string bytes = ReadBytes(file);    // before Close, as a killed run leaves it
    ASSERT_GE(bytes.size(), 44u + second.size() * 2);
    EXPECT_EQ(Le(bytes, 40, 4), second.size() * 2);
    wav.Close();
    EXPECT_EQ(Le(ReadBytes(file), 40, 4), second.size() * 2 + 40);
    fs::remove(file);
}

TEST(WavWriter, AFileThatCannotBeMadeIsAnErrorNamingIt) {
    try {
        WavWriter wav("/no/such/folder/out.wav");
        FAIL() << "no error";
    } catch (const WavError& error) {
        EXPECT_NE(std::string(error.what()).find("/no/such/folder/out.wav"), std::string::npos);
    }
}

}  // namespace
