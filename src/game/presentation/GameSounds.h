#pragma once
// GameSounds: what the player hears follows the game's events. It listens to the event stream
// the trace writes (whether or not --trace is on) and maps each event to effects through one
// table, kEventSounds in GameSounds.cpp: an event that some code starts emitting later gets
// its sound by a row there, with no wiring where it happens. An event that says where it
// happened is placed left or right of the camera and softened with distance.
//
// Sources that hum while near (a saw's whirr, SoundLoop) hold a looping voice each frame at the
// level of the nearest. Besides the events, after every frame it feeds the mixer's streams from the
// counts of shots fired and bullets that hit (a thousand guns make one rate-limited stream, not a
// thousand voices), placed where they came from on average.
//
// Made by the executable once, for the whole run (it outlives scene loads); it must not
// outlive the engine.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "game/presentation/SoundEffects.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Trace.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"

namespace platform {
class AudioSystem;
class Engine;
}  // namespace platform

namespace game {

class GameSounds {
public:
    GameSounds(platform::Engine& engine, platform::AudioSystem& audio);
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // The frame's sounds that hang on the game state, and the shot and hit streams for this
    // frame; call after every engine step, before the audio system mixes the frame.
    void AfterFrame();

    // One effect now, at `where` if given (else in front of the camera).
    void Play(Sfx sfx, const std::optional<glm::vec3>& where = std::nullopt);

    const SoundBank& bank() const { return bank_; }
    // Where a point sounds from, -1 left to 1 right of the camera, and how loud, 0 to 1.
    float PanOf(glm::vec3 where);
    float LoudnessAt(glm::vec3 where);

private:
    void OnEvent(std::string_view event, const platform::Trace::Fields& fields,
                 const std::optional<glm::vec3>& where);
    const platform::Transform* CameraTransform();
    // Each effect's loop at the level and place of its nearest SoundLoop.
    void KeepLoops();

    platform::Engine& engine_;
    platform::AudioSystem& audio_;
    platform::Mixer& mixer_;
    SoundBank bank_;
    int listener_ = 0;
    int shots_ = -1;
    int hits_ = -1;
    std::array<int, kSfxCount> loops_{};
    std::int64_t shotsSeen_ = 0;
    glm::dvec3 shotPlacesSeen_{0.0};
    std::int64_t hitsSeen_ = 0;
    glm::dvec3 hitPlacesSeen_{0.0};
    std::string state_;  // the game state last heard, by name
    // Rows that hang on the state, until the end of the frame decides them.
    struct Held {
        int row = 0;
        std::optional<glm::vec3> place;
    };
    std::array<Held, 8> held_{};
    std::size_t heldCount_ = 0;
    platform::Ref<platform::Camera> camera_;
    bool cameraSought_ = false;
    double nextCameraSeek_ = 0.0;
};

}  // namespace game
