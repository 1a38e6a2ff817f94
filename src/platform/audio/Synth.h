#pragma once
// Synth: the building blocks the program makes its sounds from at start, so that no recorded
// file is needed. A clip is laid out in time and tones and noise bursts are added into it:
//
//   SoundClip chime = Silence(0.4f);
//   AddTone(chime, {.start = 0.0f, .length = 0.15f, .from = 880.0f});
//   AddTone(chime, {.start = 0.1f, .length = 0.3f, .from = 1320.0f});
//   Normalize(chime, 0.8f);
//
// Everything is deterministic: noise comes from its own seed, never from the game's random
// engine, so making sounds changes nothing in a run.

#include <cstdint>

#include "platform/audio/SoundClip.h"

namespace platform {

enum class Wave { Sine, Triangle, Square, Saw };

// A tone whose pitch glides exponentially from `from` to `to` Hz (to 0: no glide), with a
// linear attack and an exponential decay to about -60 dB at the end of `length` (decay 0: held
// at full level, released over the last 10 ms).
struct Tone {
    float start = 0.0f;   // seconds into the clip
    float length = 0.1f;  // seconds
    float from = 440.0f;
    float to = 0.0f;
    Wave wave = Wave::Sine;
    float gain = 1.0f;
    float attack = 0.005f;  // seconds
    float decay = 1.0f;     // 1 decays over the whole length, 0 holds
    // Vibrato (or a saw's wobble): depth as a fraction of the pitch, rate in Hz.
    float vibratoDepth = 0.0f;
    float vibratoRate = 0.0f;
};

// White noise through a one-pole low-pass whose cut-off glides from `fromHz` to `toHz`.
struct Noise {
    float start = 0.0f;
    float length = 0.1f;
    float fromHz = 8000.0f;
    float toHz = 0.0f;  // 0: stays at fromHz
    float gain = 1.0f;
    float attack = 0.001f;
    float decay = 1.0f;
    std::uint32_t seed = 1;
};

// A clip of `seconds` of silence, to add tones and noise into.
SoundClip Silence(float seconds);
void AddTone(SoundClip& clip, const Tone& tone);
void AddNoise(SoundClip& clip, const Noise& noise);
// Scales the clip so that its loudest sample is `peak`; a silent clip stays silent.
void Normalize(SoundClip& clip, float peak);
// Fades both ends over `seconds`, so that a looped clip joins without a click.
void FadeEnds(SoundClip& clip, float seconds);

}  // namespace platform
