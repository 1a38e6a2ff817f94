#pragma once
// AudioSink: where mixed sound goes, as interleaved 16-bit stereo at kSampleRate: a device,
// a WAV file.

#include <cstdint>
#include <span>

namespace platform {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(std::span<const std::int16_t> stereo) = 0;
};

}  // namespace platform
