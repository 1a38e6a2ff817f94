#pragma once
// OpenAlDevice: the sound card through OpenAL (OpenAL Soft natively; emscripten's OpenAL on
// Web Audio in the browser, where the audio context starts on the page's first tap or key).
// Each frame's mixed block is queued on one streaming source; blocks the device has played
// are taken back and reused. When the game runs ahead of the device (more than kQueued blocks
// wait), the newest block is dropped; when the device ran dry, the source is started again.
//
// Open returns nullptr when there is no device (a server, CI): the game then runs silent, and
// that is said once in the log, at info level, since it is no fault.

#include <array>
#include <memory>

#include "platform/audio/AudioSink.h"

namespace platform {

class Log;

class OpenAlDevice : public AudioSink {
public:
    static constexpr int kQueued = 8;

    static std::unique_ptr<OpenAlDevice> Open(Log& log);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    void Write(std::span<const std::int16_t> stereo) override;

private:
    struct Handles;
    explicit OpenAlDevice(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
};

}  // namespace platform
