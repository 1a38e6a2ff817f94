#pragma once
// OpenAlDevice: the sound card through OpenAL (OpenAL Soft natively; emscripten's OpenAL on
// Web Audio in the browser, where the audio context starts on the page's first tap or key).
// The frames' sound is gathered into blocks of kBlockFrames (whatever the frame rate, so that
// a fast window never queues slivers) and queued on one streaming source; blocks the device
// has played are taken back and reused. Play starts once kStartBlocks wait (about 50 ms of
// latency). When the game runs ahead of the device (all kQueued blocks wait), a block is
// dropped; when the device ran dry, the source starts again.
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
    static constexpr int kBlockFrames = 1024;
    static constexpr int kQueued = 6;
    static constexpr int kStartBlocks = 2;

    static std::unique_ptr<OpenAlDevice> Open(Log& log);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    void Write(std::span<const std::int16_t> stereo) override;

private:
    struct Handles;
    void Queue();

    explicit OpenAlDevice(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
};

}  // namespace platform
