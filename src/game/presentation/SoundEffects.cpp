/*
 * Builds every effect from layered tones and noise, and hands each finished clip to the mixer. A
 * recipe writes its layers into a silent clip, which is then scaled to a peak, so gains inside a
 * recipe only balance its layers while the peak sets how strong the effect is against the others.
 * The mixer's index for each clip goes into a table addressed by the effect's enum value. Names
 * from content are turned into the same enum values by position.
 */
#include "game/presentation/SoundEffects.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace game {
namespace {

using platform::AddNoise;
using platform::AddTone;
using platform::Noise;
using platform::SoundClip;
using platform::Tone;
using platform::Wave;

// Notes of the chimes and jingles, in Hz.
constexpr float kC5 = 523.25f, kE5 = 659.26f, kG5 = 783.99f, kC6 = 1046.5f, kE6 = 1318.5f,
                kG6 = 1568.0f, kEb5 = 622.25f, kG4 = 392.0f, kFs4 = 369.99f, kF4 = 349.23f,
                kE4 = 329.63f;

// Scaling comes last because layers add up and their sum can pass full level. `build` fills the
// clip in place, and its layers should fit within `seconds`.
SoundClip Made(float seconds, auto&& build, float peak = 0.8f) {
    SoundClip clip = platform::Silence(seconds);
    build(clip);
    platform::Normalize(clip, peak);
    return clip;
}

// Notes enter 0.07 s apart and all ring to the end of the clip: three notes start at 0, 0.07 and
// 0.14 s and last 0.6, 0.53 and 0.46 s. The quieter tone an octave up lasts 0.3 s, so up to five
// notes fit within the clip.
SoundClip Chime(std::initializer_list<float> notes) {
    return Made(0.6f, [&](SoundClip& c) {
        float start = 0.0f;
        for (float note : notes) {
            AddTone(c, {.start = start, .length = 0.6f - start, .from = note, .gain = 1.0f});
            AddTone(c, {.start = start,
                        .length = 0.3f,
                        .from = 2.0f * note,
                        .wave = Wave::Triangle,
                        .gain = 0.25f});
            start += 0.07f;
        }
    });
}

SoundClip Whirr() {
    // Whole cycles in the second, so that the loop joins smoothly.
    SoundClip c = platform::Silence(1.0f);
    // With no decay the level holds from end to end, as a loop needs. The 180 and 270 Hz tones and
    // the 12 Hz vibrato all complete whole cycles in one second; a changed rate must do so too, or
    // the seam may click.
    AddTone(c, {.length = 1.0f,
                .from = 180.0f,
                .wave = Wave::Saw,
                .gain = 0.5f,
                .decay = 0.0f,
                .vibratoDepth = 0.03f,
                .vibratoRate = 12.0f});
    AddTone(c, {.length = 1.0f,
                .from = 270.0f,
                .wave = Wave::Saw,
                .gain = 0.3f,
                .decay = 0.0f,
                .vibratoDepth = 0.03f,
                .vibratoRate = 12.0f});
    // Noise has no cycle that could meet itself at the seam, so the very short fade below brings
    // both ends down instead.
    AddNoise(c, {.length = 1.0f, .fromHz = 5000.0f, .gain = 0.3f, .decay = 0.0f, .seed = 7});
    platform::FadeEnds(c, 0.004f);
    platform::Normalize(c, 0.6f);
    return c;
}

}  // namespace

std::optional<Sfx> SfxFromName(std::string_view name) {
    // Same order as the enum, since the index found is cast straight to Sfx: "SawWhirr" is at 8,
    // as is its member. A new effect needs its name at the matching place. The match is exact,
    // including case.
    static constexpr std::string_view kNames[kSfxCount] = {
        "GateGood",   "GateBad",   "Shot",      "Hit",      "SoldierDeath",
        "EnemyDeath", "WallKnock", "WallSplat", "SawWhirr", "SawCut",
        "Explosion",  "Merge",     "Button",    "Win",      "Loss"};
    for (int i = 0; i < kSfxCount; ++i) {
        if (kNames[i] == name) {
            return static_cast<Sfx>(i);
        }
    }
    return std::nullopt;
}

// The table starts as zeros, which look like ordinary indexes, so every effect must be added here
// before the table is returned.
SoundBank AddGameSounds(platform::Mixer& mixer) {
    SoundBank bank{};
    auto add = [&](Sfx sfx, SoundClip clip) {
        bank[static_cast<std::size_t>(sfx)] = mixer.AddSound(std::move(clip));
    };
    add(Sfx::GateGood, Chime({kC6, kE6, kG6}));
    // The counterpart of the good gate's chime: the notes step downwards, and each also sinks by 3
    // percent, the first from about 784 to 760 Hz.
    add(Sfx::GateBad, Made(0.6f, [](SoundClip& c) {
            float start = 0.0f;
            for (float note : {kG5, kEb5, kC5}) {
                AddTone(c, {.start = start,
                            .length = 0.6f - start,
                            .from = note,
                            .to = note * 0.97f,
                            .wave = Wave::Triangle});
                start += 0.1f;
            }
        }));
    add(Sfx::Shot, Made(
                       0.12f,
                       [](SoundClip& c) {
                           // The falling noise gives the crack and the low tone under it the body;
                           // both end before the clip does.
                           AddNoise(
                               c, {.length = 0.1f, .fromHz = 7000.0f, .toHz = 1200.0f, .seed = 11});
                           AddTone(c, {.length = 0.07f, .from = 190.0f, .to = 60.0f, .gain = 0.8f});
                       },
                       0.7f));
    add(Sfx::Hit,
        Made(
            0.08f,
            [](SoundClip& c) {
                AddNoise(c, {.length = 0.05f, .fromHz = 9000.0f, .gain = 0.6f, .seed = 13});
                AddTone(c, {.length = 0.08f, .from = 900.0f, .to = 350.0f, .wave = Wave::Triangle});
            },
            0.6f));
    add(Sfx::SoldierDeath, Made(0.3f, [](SoundClip& c) {
            AddTone(c, {.length = 0.3f, .from = 440.0f, .to = 140.0f, .wave = Wave::Triangle});
            AddNoise(c,
                     {.length = 0.2f, .fromHz = 2500.0f, .toHz = 300.0f, .gain = 0.5f, .seed = 17});
        }));
    // Lower, longer and harsher in wave than the soldier's death, so the two can be told apart by
    // ear.
    add(Sfx::EnemyDeath, Made(0.4f, [](SoundClip& c) {
            AddTone(c, {.length = 0.4f, .from = 300.0f, .to = 70.0f, .wave = Wave::Square});
            AddNoise(c,
                     {.length = 0.3f, .fromHz = 3000.0f, .toHz = 400.0f, .gain = 0.6f, .seed = 19});
        }));
    add(Sfx::WallKnock, Made(0.6f, [](SoundClip& c) {
            AddTone(c, {.length = 0.4f, .from = 95.0f, .to = 45.0f});
            // The noise outlasts the thud by 0.2 s, leaving a rumble after the blow.
            AddNoise(c,
                     {.length = 0.6f, .fromHz = 1500.0f, .toHz = 150.0f, .gain = 0.7f, .seed = 23});
        }));
    add(Sfx::WallSplat,
        Made(
            0.2f,
            [](SoundClip& c) {
                AddTone(c, {.length = 0.15f, .from = 160.0f, .to = 70.0f});
                AddNoise(c, {.length = 0.12f, .fromHz = 2000.0f, .gain = 0.5f, .seed = 29});
            },
            0.7f));
    add(Sfx::SawWhirr, Whirr());
    add(Sfx::SawCut, Made(0.25f, [](SoundClip& c) {
            AddTone(
                c,
                {.length = 0.25f, .from = 1400.0f, .to = 700.0f, .wave = Wave::Saw, .gain = 0.6f});
            AddNoise(c, {.length = 0.2f, .fromHz = 6000.0f, .gain = 0.5f, .seed = 31});
        }));
    // Given the highest peak of all the effects, 0.9, while the button click has the lowest, 0.5.
    add(Sfx::Explosion, Made(
                            1.0f,
                            [](SoundClip& c) {
                                AddNoise(c, {.length = 1.0f,
                                             .fromHz = 4000.0f,
                                             .toHz = 90.0f,
                                             .attack = 0.003f,
                                             .seed = 37});
                                AddTone(c,
                                        {.length = 0.6f, .from = 75.0f, .to = 30.0f, .gain = 0.9f});
                            },
                            0.9f));
    add(Sfx::Merge, Made(0.35f, [](SoundClip& c) {
            AddTone(c, {.length = 0.35f, .from = 300.0f, .to = 900.0f, .decay = 0.5f});
            // Both tones triple their pitch over the same time, so this one stays an octave above
            // the first throughout.
            AddTone(c, {.length = 0.35f,
                        .from = 600.0f,
                        .to = 1800.0f,
                        .wave = Wave::Triangle,
                        .gain = 0.3f,
                        .decay = 0.5f});
        }));
    add(Sfx::Button,
        Made(
            0.06f,
            [](SoundClip& c) {
                AddTone(c, {.length = 0.06f, .from = 1200.0f, .attack = 0.001f});
                AddTone(c,
                        {.length = 0.03f, .from = 2400.0f, .wave = Wave::Triangle, .gain = 0.3f});
            },
            0.5f));
    add(Sfx::Win, Made(1.3f, [](SoundClip& c) {
            const float notes[] = {kC5, kE5, kG5, kC6};
            for (int i = 0; i < 4; ++i) {
                const float start = 0.13f * static_cast<float>(i);
                // Notes start every 0.13 s and last 0.2 s, so neighbours overlap. The last starts
                // at 0.39 s and ends at 1.29 s, just inside the clip.
                const float length = i == 3 ? 0.9f : 0.2f;
                AddTone(c, {.start = start,
                            .length = length,
                            .from = notes[i],
                            .wave = Wave::Square,
                            .gain = 0.35f,
                            .decay = 0.6f});
                AddTone(c, {.start = start, .length = length, .from = notes[i], .decay = 0.6f});
            }
        }));
    add(Sfx::Loss, Made(1.2f, [](SoundClip& c) {
            const float notes[] = {kG4, kFs4, kF4, kE4};
            for (int i = 0; i < 4; ++i) {
                const float start = 0.25f * static_cast<float>(i);
                // Here the notes follow end to end without overlap; the last runs from 0.75 s to
                // exactly 1.2 s, the clip's length.
                AddTone(c, {.start = start,
                            .length = i == 3 ? 0.45f : 0.25f,
                            .from = notes[i],
                            .wave = Wave::Triangle,
                            .decay = 0.4f,
                            .vibratoDepth = 0.01f,
                            .vibratoRate = 6.0f});
                // The same note an octave lower, in a rougher wave, adds weight under the melody.
                AddTone(c, {.start = start,
                            .length = i == 3 ? 0.45f : 0.25f,
                            .from = notes[i] / 2.0f,
                            .wave = Wave::Saw,
                            .gain = 0.3f,
                            .decay = 0.4f});
            }
        }));
    return bank;
}

}  // namespace game
