#pragma once
// Audio: the game's sound, mixed by the program and sent to a device or a file.
//
//   SoundClip     a mono sound as float samples, at kSampleRate
//   Synth         tones and noise bursts the game's effects are made from at start
//   Mixer         fixed voices with priorities and stealing, categories, streams, loops, pan
//   AudioSystem   the engine's sound service: the mixer and its sinks, mixed after each frame
//   AudioSink     where mixed sound goes; WavWriter a WAV file
//   openal/       OpenAlDevice, the sound card (its own library: only the executable links it)

#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavWriter.h"
