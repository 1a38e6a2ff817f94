#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr float kQuarterPi = std::numbers::pi_v<float> / 4.0f;
// Where the soft limit starts bending the signal, and how far above it a peak may reach.
constexpr float kKnee = 0.75f;
constexpr float kHeadroom = 1.0f - kKnee;

float LeftGain(float pan) {
    return std::cos((std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kQuarterPi);
}
float RightGain(float pan) {
    return std::sin((std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kQuarterPi);
}

float Limit(float x) {
    const float size = std::abs(x);
    if (size <= kKnee) {
        return x;
    }
    return std::copysign(kKnee + kHeadroom * std::tanh((size - kKnee) / kHeadroom), x);
}

}  // namespace

Mixer::Mixer() {
    volume_.fill(1.0f);
}

int Mixer::AddSound(SoundClip clip) {
    bank_.push_back(std::move(clip));
    return static_cast<int>(bank_.size()) - 1;
}

Mixer::Voice* Mixer::FindVoice(int priority) {
    Voice* victim = nullptr;
    for (Voice& voice : voices_) {
        if (voice.sound < 0) {
            return &voice;
        }
        if (victim == nullptr || voice.priority < victim->priority ||
            (voice.priority == victim->priority && voice.order < victim->order)) {
            victim = &voice;
        }
    }
    if (victim->priority > priority) {
        return nullptr;
    }
    if (victim->loop >= 0) {
        loops_[static_cast<std::size_t>(victim->loop)].voice = -1;
    }
    return victim;
}

void Mixer::Start(Voice& voice, const SoundRequest& request) {
    voice.sound = request.sound;
    voice.position = 0.0;
    voice.rate = request.rate;
    voice.gain = request.gain;
    voice.firstGain = request.gain;
    voice.pan = request.pan;
    voice.priority = request.priority;
    voice.category = request.category;
    voice.loop = -1;
    voice.fresh = true;
    voice.merged = 0;
    voice.order = ++started_;
}

bool Mixer::Play(const SoundRequest& request) {
    if (request.sound < 0 || request.sound >= SoundCount()) {
        return false;
    }
    for (Voice& voice : voices_) {
        if (voice.fresh && voice.sound == request.sound && voice.loop < 0) {
            // Joins the voice: louder by a little for each, up to twice the loudest.
            const float loudest = std::max(voice.firstGain, request.gain);
            voice.gain = std::min(2.0f * loudest, voice.gain + 0.25f * request.gain);
            ++voice.merged;
            voice.pan += (request.pan - voice.pan) / static_cast<float>(voice.merged + 1);
            voice.priority = std::max(voice.priority, request.priority);
            return true;
        }
    }
    Voice* voice = FindVoice(request.priority);
    if (voice == nullptr) {
        ++dropped_;
        return false;
    }
    Start(*voice, request);
    return true;
}

int Mixer::AddStream(const StreamSettings& settings) {
    streams_.push_back({settings});
    return static_cast<int>(streams_.size()) - 1;
}

void Mixer::Feed(int stream, int count, float pan) {
    if (count <= 0 || stream < 0 || stream >= static_cast<int>(streams_.size())) {
        return;
    }
    Stream& s = streams_[static_cast<std::size_t>(stream)];
    s.pending += count;
    s.panSum += pan * static_cast<float>(count);
}

int Mixer::AddLoop(int sound, SoundCategory category, int priority) {
    loops_.push_back({sound, category, priority});
    return static_cast<int>(loops_.size()) - 1;
}

void Mixer::SetLoop(int loop, float gain, float pan) {
    if (loop < 0 || loop >= static_cast<int>(loops_.size())) {
        return;
    }
    Loop& l = loops_[static_cast<std::size_t>(loop)];
    l.gain = std::max(0.0f, gain);
    l.pan = pan;
}

void Mixer::SetCategoryVolume(SoundCategory category, float volume) {
    volume_[static_cast<std::size_t>(category)] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::CategoryVolume(SoundCategory category) const {
    return volume_[static_cast<std::size_t>(category)];
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound >= 0; }));
}

float Mixer::Random() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_) / 2147483648.0f - 1.0f;
}

void Mixer::StartStreams(double blockSeconds) {
    for (Stream& stream : streams_) {
        stream.wait = std::max(0.0, stream.wait - blockSeconds);
        if (stream.pending == 0 || stream.wait > 1e-9) {
            continue;  // what was fed waits, merged, for the next start
        }
        const StreamSettings& settings = stream.settings;
        const float louder = 1.0f + 0.35f * std::log2(static_cast<float>(stream.pending));
        SoundRequest request{settings.sound,
                             settings.category,
                             settings.priority,
                             std::min(settings.maxGain, settings.gain * louder),
                             stream.panSum / static_cast<float>(stream.pending),
                             1.0f + settings.rateSpread * Random()};
        stream.pending = 0;
        stream.panSum = 0.0f;
        stream.wait = 1.0 / std::max(0.001f, settings.perSecond);
        Play(request);
    }
}

void Mixer::KeepLoops() {
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        Loop& loop = loops_[i];
        if (loop.voice < 0) {
            if (loop.gain <= 0.0f) {
                continue;
            }
            Voice* voice = FindVoice(loop.priority);
            if (voice == nullptr) {
                continue;
            }
            Start(*voice, {loop.sound, loop.category, loop.priority, loop.gain, loop.pan, 1.0f});
            voice->loop = static_cast<int>(i);
            voice->fresh = false;  // glides in from silence
            voice->left = voice->right = 0.0f;
            loop.voice = static_cast<int>(voice - voices_.data());
        }
        Voice& voice = voices_[static_cast<std::size_t>(loop.voice)];
        voice.gain = loop.gain;
        voice.pan = loop.pan;
    }
}

void Mixer::MixVoice(Voice& voice, std::span<float> stereo) {
    const std::vector<float>& samples = bank_[static_cast<std::size_t>(voice.sound)].samples;
    const float level = voice.gain * volume_[static_cast<std::size_t>(voice.category)] * master_;
    const float toLeft = level * LeftGain(voice.pan);
    const float toRight = level * RightGain(voice.pan);
    if (voice.fresh) {
        voice.left = toLeft;
        voice.right = toRight;
        voice.fresh = false;
    }
    const std::size_t frames = stereo.size() / 2;
    const float stepLeft = (toLeft - voice.left) / static_cast<float>(frames);
    const float stepRight = (toRight - voice.right) / static_cast<float>(frames);
    float left = voice.left;
    float right = voice.right;
    const double size = static_cast<double>(samples.size());
    const bool looping = voice.loop >= 0;
    double position = voice.position;
    bool ended = samples.empty();
    std::size_t i = 0;
    if (voice.rate == 1.0f && !ended) {
        // At its own speed a voice reads whole samples: straight runs the compiler vectorises,
        // up to the clip's end (and again from its start, when it loops).
        auto index = static_cast<std::size_t>(position);
        while (i < frames && !ended) {
            const std::size_t run = std::min(frames - i, samples.size() - index);
            const float* __restrict from = samples.data() + index;
            float* __restrict to = stereo.data() + 2 * i;
            const auto done = static_cast<int>(i) + 1;
            const auto count = static_cast<int>(run);
            for (int k = 0; k < count; ++k) {
                const auto along = static_cast<float>(done + k);
                to[2 * k] += from[k] * (left + stepLeft * along);
                to[2 * k + 1] += from[k] * (right + stepRight * along);
            }
            i += run;
            index += run;
            if (index >= samples.size()) {
                if (looping) {
                    index = 0;
                } else {
                    ended = true;
                }
            }
        }
        position = static_cast<double>(index);
    }
    left += stepLeft * static_cast<float>(i);
    right += stepRight * static_cast<float>(i);
    // At another speed a voice reads between samples. Runs that stay clear of the clip's last
    // sample need no bounds checks; the samples at the end are taken one by one.
    const double last = size - 1.0;
    const double rate = voice.rate;
    while (i < frames && !ended) {
        // A hair of margin against the float steps' rounding.
        const double room = (last - position) / rate - 0.01;
        const std::size_t run =
            room > 0.0 ? std::min(frames - i, static_cast<std::size_t>(std::ceil(room))) : 0;
        float* __restrict to = stereo.data() + 2 * i;
        const auto base = static_cast<std::size_t>(position);
        const float* __restrict from = samples.data() + base;
        const auto start = static_cast<float>(position - static_cast<double>(base));
        const auto step = static_cast<float>(rate);
        const auto count = static_cast<int>(run);
        for (int k = 0; k < count; ++k) {
            const float at = start + step * static_cast<float>(k);
            const int index = static_cast<int>(at);
            const float fraction = at - static_cast<float>(index);
            const float a = from[index];
            const float sample = a + fraction * (from[index + 1] - a);
            const auto along = static_cast<float>(k + 1);
            to[2 * k] += sample * (left + stepLeft * along);
            to[2 * k + 1] += sample * (right + stepRight * along);
        }
        const float at = start + step * static_cast<float>(count);
        position = static_cast<double>(base) + static_cast<double>(at);
        left += stepLeft * static_cast<float>(run);
        right += stepRight * static_cast<float>(run);
        i += run;
        if (i >= frames) {
            break;
        }
        // A run may step past the clip's end; that ends (or wraps) the voice before any read.
        if (position >= size) {
            if (!looping) {
                ended = true;
                break;
            }
            position = std::fmod(position, size);
        }
        const auto index = std::min(static_cast<std::size_t>(position), samples.size() - 1);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        const float a = samples[index];
        const float b =
            index + 1 < samples.size() ? samples[index + 1] : (looping ? samples[0] : a);
        left += stepLeft;
        right += stepRight;
        stereo[2 * i] += (a + fraction * (b - a)) * left;
        stereo[2 * i + 1] += (a + fraction * (b - a)) * right;
        ++i;
        position += rate;
        if (position >= size) {
            if (looping) {
                position -= size;
            } else {
                ended = true;
            }
        }
    }
    voice.position = position;
    voice.left = toLeft;
    voice.right = toRight;
    if (ended || (looping && voice.gain <= 0.0f)) {
        if (looping) {
            loops_[static_cast<std::size_t>(voice.loop)].voice = -1;
        }
        voice.sound = -1;
        voice.loop = -1;
    }
}

void Mixer::Mix(std::span<float> stereo) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    if (stereo.size() < 2) {
        return;
    }
    master_ = muted_ ? 0.0f : 1.0f;
    StartStreams(static_cast<double>(stereo.size() / 2) / kSampleRate);
    KeepLoops();
    for (Voice& voice : voices_) {
        if (voice.sound >= 0) {
            MixVoice(voice, stereo);
        }
    }
    for (float& sample : stereo) {
        sample = Limit(sample);
    }
}

}  // namespace platform
