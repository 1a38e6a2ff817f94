// The sound card through OpenAL Soft, with its file-writing backend standing in for a card.
// (OpenAL Soft reads its configuration once a process, so a run without any card is seen in
// the executable's window runs instead: "no audio device: the game runs silent".)
#include "platform/audio/openal/OpenAlDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/SoundClip.h"
#include "platform/base/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class OpenAlDeviceTest : public ::testing::Test {
protected:
    OpenAlDeviceTest() {
        dir_ = fs::temp_directory_path() / ("openal-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        log.SetConsole(false);
        log.AddSink([this](LogLevel, const std::string& text) { lines.push_back(text); });
    }
    ~OpenAlDeviceTest() override {
        ::unsetenv("ALSOFT_CONF");
        fs::remove_all(dir_);
    }
    // OpenAL Soft reads its drivers from this file when the device opens.
    void UseConfig(const std::string& text) {
        const fs::path conf = dir_ / "alsoft.conf";
        std::ofstream(conf) << text;
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    fs::path dir_;
    Log log;
    std::vector<std::string> lines;
};

TEST_F(OpenAlDeviceTest, WhatIsWrittenReachesTheDevice) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "emscripten's OpenAL plays through Web Audio: it has no wave-file driver";
#endif
    const fs::path out = dir_ / "card.wav";
    UseConfig("[general]\ndrivers = wave\n[wave]\nfile = " + out.string() + "\n");
    {
        auto device = OpenAlDevice::Open(log);
        ASSERT_NE(device, nullptr) << (lines.empty() ? "" : lines.front());
        // A quarter of a second of a loud tone, in frames of a sixtieth, at about real speed.
        std::vector<std::int16_t> frame(2 * 735);
        for (int f = 0; f < 15; ++f) {
            for (std::size_t i = 0; i < 735; ++i) {
                const auto v = static_cast<std::int16_t>(
                    12000.0 *
                    std::sin(2.0 * 3.14159265 * 440.0 * double(f * 735 + i) / kSampleRate));
                frame[2 * i] = frame[2 * i + 1] = v;
            }
            device->Write(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 1000u);
    int loudest = 0;
    for (std::size_t i = 100; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    EXPECT_GT(loudest, 3000);
}

}  // namespace
