/*
 * Streams stereo samples to a file behind a fixed-size header that is rewritten in place as the
 * sound grows. The constructor writes a header for zero frames, Write appends samples and counts
 * frames, and Close stores the final sizes. Samples must go in at the end of the file, so a header
 * rewrite between them is followed by a seek back.
 */
#include "platform/audio/WavWriter.h"

#include <array>
#include <bit>

#include "platform/audio/SoundClip.h"

namespace platform {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kHeaderBytes = 44;

// WAV is little-endian, whatever the machine is.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

}  // namespace

WavWriter::WavWriter(std::string file) : file_(std::move(file)) {
    out_.open(file_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        throw WavError(file_ + ": cannot create the file");
    }
    WriteHeader();
}

WavWriter::~WavWriter() {
    try {
        Close();
    } catch (const WavError&) {
        // Destruction cannot report it; Close is where a caller hears of it.
    }
}

void WavWriter::WriteHeader() {
    const std::uint32_t dataBytes =
        static_cast<std::uint32_t>(frames_) * kChannels * kBytesPerSample;
    out_.seekp(0);
    out_.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file. One second of sound has 176400 data
    // bytes, so 176436 is stored here.
    Put(out_, kHeaderBytes - 8 + dataBytes, 4);
    out_.write("WAVEfmt ", 8);
    Put(out_, 16, 4);  // the format block's size
    Put(out_, 1, 2);   // PCM
    Put(out_, kChannels, 2);
    Put(out_, kSampleRate, 4);
    Put(out_, kSampleRate * kChannels * kBytesPerSample, 4);
    Put(out_, kChannels * kBytesPerSample, 2);
    Put(out_, 8 * kBytesPerSample, 2);
    out_.write("data", 4);
    Put(out_, dataBytes, 4);
    framesInHeader_ = frames_;
}

void WavWriter::Write(std::span<const std::int16_t> stereo) {
    if (!out_.is_open()) {
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        out_.write(reinterpret_cast<const char*>(stereo.data()),
                   static_cast<std::streamsize>(stereo.size_bytes()));
    } else {
        for (std::int16_t sample : stereo) {
            // The cast keeps the bit pattern of negative samples: -2 becomes 0xfffe, written as
            // fe, then ff.
            Put(out_, static_cast<std::uint16_t>(sample), 2);
        }
    }
    frames_ += static_cast<long>(stereo.size() / kChannels);
    if (frames_ - framesInHeader_ >= kSampleRate) {
        WriteHeader();
        out_.seekp(0, std::ios::end);
    }
}

void WavWriter::Close() {
    if (!out_.is_open()) {
        return;
    }
    WriteHeader();
    out_.close();
    // Stream errors stick, so this one check also reports writes that failed earlier. The file is
    // closed by now, so another Close returns at once.
    if (out_.fail()) {
        throw WavError(file_ + ": could not write the sound (disk full?)");
    }
}

}  // namespace platform
