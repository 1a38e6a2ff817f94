#include "platform/audio/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/base/Log.h"

namespace platform {

struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, kQueued> buffers{};
    std::vector<ALuint> free;  // buffers not queued, reserved for kQueued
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
    ALint processed = 0;
    alGetSourcei(h.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(h.source, 1, &buffer);
        h.free.push_back(buffer);
    }
    if (h.free.empty() || stereo.empty()) {
        return;  // the device is behind: this block is dropped
    }
    const ALuint buffer = h.free.back();
    h.free.pop_back();
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(),
                 static_cast<ALsizei>(stereo.size_bytes()), kSampleRate);
    alSourceQueueBuffers(h.source, 1, &buffer);
    ALint state = 0;
    alGetSourcei(h.source, AL_SOURCE_STATE, &state);
    // Starts once two blocks wait, so that the first frames' jitter does not starve it.
    if (state != AL_PLAYING && kQueued - static_cast<int>(h.free.size()) >= 2) {
        alSourcePlay(h.source);
    }
}

}  // namespace platform
