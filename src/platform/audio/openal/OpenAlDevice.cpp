/*
 * Collects samples into a staging block and passes each full block to OpenAL through a fixed set
 * of recycled buffers. Write fills the block and calls Queue, which takes back played buffers,
 * fills a free one and starts the source when enough wait. Between calls a buffer is either in the
 * free list or queued on the source, so the list's size also tells how many are queued. The source
 * and buffer calls act on the current context, which Open sets and the destructor clears last but
 * for the context and device themselves.
 */
#include "platform/audio/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/base/Log.h"

namespace platform {

// Defined here to keep OpenAL types out of the header. The staging block holds 1024 frames, which
// is 2048 samples; stagedSamples counts samples, not frames.
struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, kQueued> buffers{};
    std::vector<ALuint> free;  // buffers not queued, reserved for kQueued
    std::array<std::int16_t, 2 * kBlockFrames> staged{};
    std::size_t stagedSamples = 0;
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(Log& log) {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (handles->device == nullptr) {
        log.Info("no audio device: the game runs silent");
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (handles->context == nullptr || alcMakeContextCurrent(handles->context) == ALC_FALSE) {
        log.Info("the audio device would not start: the game runs silent");
        if (handles->context != nullptr) {
            alcDestroyContext(handles->context);
        }
        alcCloseDevice(handles->device);
        return nullptr;
    }
    alGenSources(1, &handles->source);
    alGenBuffers(kQueued, handles->buffers.data());
    // OpenAL keeps the first error until it is read, so one check covers both calls above.
    if (alGetError() != AL_NO_ERROR) {
        log.Info("the audio device has no room for a stream: the game runs silent");
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // The mixer places sounds itself; the source stays at the listener, unattenuated.
    alSourcei(handles->source, AL_SOURCE_RELATIVE, AL_TRUE);
    handles->free.reserve(kQueued);
    handles->free.assign(handles->buffers.begin(), handles->buffers.end());
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(handles)));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

OpenAlDevice::~OpenAlDevice() {
    // Order matters: OpenAL refuses to delete a buffer still attached to a source, so the source
    // is stopped and emptied first.
    alSourceStop(handles_->source);
    alSourcei(handles_->source, AL_BUFFER, 0);
    alDeleteSources(1, &handles_->source);
    alDeleteBuffers(kQueued, handles_->buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
    alcCloseDevice(handles_->device);
}

void OpenAlDevice::Write(std::span<const std::int16_t> stereo) {
    Handles& h = *handles_;
    while (!stereo.empty()) {
        // With 1470 samples per call, the first call stages them all; the second adds 578 to fill
        // the block, queues it and stages the other 892.
        const std::size_t take = std::min(stereo.size(), h.staged.size() - h.stagedSamples);
        std::copy_n(stereo.begin(), take,
                    h.staged.begin() + static_cast<std::ptrdiff_t>(h.stagedSamples));
        h.stagedSamples += take;
        stereo = stereo.subspan(take);
        if (h.stagedSamples == h.staged.size()) {
            Queue();
            h.stagedSamples = 0;
        }
    }
}

void OpenAlDevice::Queue() {
    Handles& h = *handles_;
    ALint processed = 0;
    alGetSourcei(h.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(h.source, 1, &buffer);
        h.free.push_back(buffer);
    }
    if (h.free.empty()) {
        return;  // the device is behind: this block is dropped
    }
    const ALuint buffer = h.free.back();
    h.free.pop_back();
    // OpenAL copies the data here, so Write can refill the staging block at once.
    alBufferData(buffer, AL_FORMAT_STEREO16, h.staged.data(),
                 static_cast<ALsizei>(h.staged.size() * sizeof(std::int16_t)), kSampleRate);
    alSourceQueueBuffers(h.source, 1, &buffer);
    ALint state = 0;
    alGetSourcei(h.source, AL_SOURCE_STATE, &state);
    // A source that ran dry has stopped and needs a new play call. With 4 buffers free, 6 - 4 = 2
    // are queued, which is enough to start.
    if (state != AL_PLAYING && kQueued - static_cast<int>(h.free.size()) >= kStartBlocks) {
        alSourcePlay(h.source);
    }
}

}  // namespace platform
