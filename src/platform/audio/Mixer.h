#pragma once
// Mixer: plays sounds from its bank on a fixed number of voices into interleaved stereo float
// blocks. Nothing is allocated once the bank is filled: Play, Feed and Mix work in place.
//
// - Voices: kVoices at most sound at once. A sound that finds none free takes the voice of
//   the lowest priority (the one furthest along among equals) if that priority is not above
//   its own; otherwise it is dropped.
// - The same sound played again before the next Mix joins the voice it started instead of
//   taking another (a barrel that kills ten soldiers is one bang, a little louder).
// - Categories have a volume each; the master switch mutes everything. Volume changes glide
//   over one block, so nothing clicks.
// - Streams merge many starts of one sound (a thousand guns) into at most `perSecond` voices
//   a second, louder as more were fed, placed at the average of where they came from.
// - Loops (a saw's whirr) hold a voice while their level is above zero.
// - Pan: -1 left, 0 centre, 1 right, at constant power.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace platform {

enum class SoundCategory { Effects, Shots, Interface, Music };
inline constexpr int kSoundCategories = 4;

struct SoundRequest {
    int sound = 0;  // the bank's index, from AddSound
    SoundCategory category = SoundCategory::Effects;
    int priority = 0;  // higher wins a voice
    float gain = 1.0f;
    float pan = 0.0f;
    float rate = 1.0f;  // playback speed: 2 is an octave up
};

struct StreamSettings {
    int sound = 0;
    SoundCategory category = SoundCategory::Shots;
    int priority = 0;
    float perSecond = 20.0f;   // starts a second at most
    float gain = 0.5f;         // of a start merged from one feed
    float maxGain = 1.0f;      // of a start merged from many
    float rateSpread = 0.06f;  // each start's speed varies by up to this, so repeats differ
};

class Mixer {
public:
    static constexpr int kVoices = 24;

    Mixer();

    // Adds a sound to the bank (before play starts: this allocates) and returns its index.
    int AddSound(SoundClip clip);
    int SoundCount() const { return static_cast<int>(bank_.size()); }

    // Starts a sound at the next Mix; false when it found no voice.
    bool Play(const SoundRequest& request);

    // A stream and a loop are made once, before play (they allocate), and fed every frame.
    int AddStream(const StreamSettings& settings);
    // `count` starts of the stream this frame, from `pan` on average.
    void Feed(int stream, int count, float pan);
    int AddLoop(int sound, SoundCategory category, int priority);
    // The loop's level and place from the next Mix on; 0 lets its voice go.
    void SetLoop(int loop, float gain, float pan);

    void SetCategoryVolume(SoundCategory category, float volume);
    float CategoryVolume(SoundCategory category) const;
    void SetMuted(bool muted) { muted_ = muted; }
    bool IsMuted() const { return muted_; }

    // Adds the block's sound into `stereo` (left, right, left, ...; cleared first), then
    // limits it softly to [-1, 1].
    void Mix(std::span<float> stereo);

    // Voices sounding now, and sounds dropped for want of a voice since the start.
    int ActiveVoices() const;
    long Dropped() const { return dropped_; }

private:
    struct Voice {
        int sound = -1;  // the bank's index; -1: free
        double position = 0.0;
        float rate = 1.0f;
        float gain = 0.0f;
        float firstGain = 0.0f;  // of the play that started it, before any joined
        float pan = 0.0f;
        float left = 0.0f;  // the gains the last block ended on, to glide from
        float right = 0.0f;
        int priority = 0;
        SoundCategory category = SoundCategory::Effects;
        int loop = -1;            // the loop it plays, or -1
        bool fresh = false;       // started since the last Mix: starts at its gains, no glide
        int merged = 0;           // further plays joined into it before it started
        std::uint32_t order = 0;  // when it started, for stealing the oldest
    };
    struct Stream {
        StreamSettings settings;
        int pending = 0;
        float panSum = 0.0f;
        double wait = 0.0;  // seconds until it may start again
    };
    struct Loop {
        int sound = 0;
        SoundCategory category = SoundCategory::Effects;
        int priority = 0;
        float gain = 0.0f;
        float pan = 0.0f;
        int voice = -1;
    };

    Voice* FindVoice(int priority);
    void Start(Voice& voice, const SoundRequest& request);
    void StartStreams(double blockSeconds);
    void KeepLoops();
    void MixVoice(Voice& voice, std::span<float> stereo);
    float Random();

    std::vector<SoundClip> bank_;
    std::array<Voice, kVoices> voices_{};
    std::vector<Stream> streams_;
    std::vector<Loop> loops_;
    std::array<float, kSoundCategories> volume_{};
    float master_ = 1.0f;  // glides to 0 or 1 with the mute switch
    bool muted_ = false;
    std::uint32_t started_ = 0;
    std::uint32_t random_ = 0x9e3779b9u;
    long dropped_ = 0;
};

}  // namespace platform
