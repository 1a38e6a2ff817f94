#pragma once
// WavWriter: a 16-bit stereo PCM WAV file at kSampleRate, written as the sound comes. The
// header's sizes are brought up to date every second of sound and on Close (or destruction),
// so even a run that is killed leaves a file that plays up to about that point.

#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioSink.h"

namespace platform {

// A WAV file that cannot be created or written; the message names the file.
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavWriter : public AudioSink {
public:
    // Creates (or truncates) `file`; throws WavError when it cannot.
    explicit WavWriter(std::string file);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void Write(std::span<const std::int16_t> stereo) override;
    // Completes the header and closes the file; throws WavError when the disk failed.
    void Close();

    long Frames() const { return frames_; }

private:
    void WriteHeader();

    std::string file_;
    std::ofstream out_;
    long frames_ = 0;
    long framesInHeader_ = 0;
};

}  // namespace platform
