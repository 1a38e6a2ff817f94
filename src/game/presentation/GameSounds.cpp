#include "game/presentation/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "game/presentation/SoundLoop.h"
#include "game/squad/Bullet.h"
#include "game/squad/Gun.h"
#include "game/squad/Squad.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

using platform::SoundCategory;

// How each effect plays: its category, its claim to a voice, and its level.
struct SfxSettings {
    SoundCategory category;
    int priority;
    float gain;
};
constexpr SfxSettings kSfxSettings[kSfxCount] = {
    {SoundCategory::Effects, 80, 0.9f},     // GateGood
    {SoundCategory::Effects, 80, 0.9f},     // GateBad
    {SoundCategory::Shots, 10, 0.35f},      // Shot
    {SoundCategory::Effects, 20, 0.4f},     // Hit
    {SoundCategory::Effects, 40, 0.6f},     // SoldierDeath
    {SoundCategory::Effects, 50, 0.7f},     // EnemyDeath
    {SoundCategory::Effects, 60, 0.9f},     // WallKnock
    {SoundCategory::Effects, 45, 0.7f},     // WallSplat
    {SoundCategory::Effects, 30, 0.5f},     // SawWhirr
    {SoundCategory::Effects, 55, 0.7f},     // SawCut
    {SoundCategory::Effects, 70, 1.0f},     // Explosion
    {SoundCategory::Effects, 60, 0.8f},     // Merge
    {SoundCategory::Interface, 90, 0.6f},   // Button
    {SoundCategory::Interface, 100, 0.9f},  // Win
    {SoundCategory::Interface, 100, 0.9f},  // Loss
};

// Which events sound, and how. Every row that matches plays. `field` empty matches any
// event of that name; `value` is the field's text, or ">0" / "<=0" for a number's sign.
// `whileState` limits a row to the game state at the end of the frame (the formation buttons
// click only in a run: the starting formation is published in the menu, and the finish line
// forces the square just before it ends the run, both silently).
struct EventSound {
    std::string_view event;
    std::string_view field;
    std::string_view value;
    Sfx sfx;
    std::string_view whileState = {};
};
constexpr EventSound kEventSounds[] = {
    {"gate", "amount", ">0", Sfx::GateGood},
    {"gate", "amount", "<=0", Sfx::GateBad},
    {"death", "who", "enemy", Sfx::EnemyDeath},
    // Soldiers that die "instant" go in a merge or through a gate that takes soldiers away,
    // which have sounds of their own.
    {"death", "how", "front", Sfx::SoldierDeath},
    {"death", "how", "wall", Sfx::WallSplat},
    {"death", "how", "wall", Sfx::SoldierDeath},
    {"death", "how", "saw", Sfx::SawCut},
    {"death", "how", "saw", Sfx::SoldierDeath},
    {"death", "how", "barrel", Sfx::Explosion},
    {"death", "how", "barrel", Sfx::SoldierDeath},
    {"recruit", "who", "big", Sfx::Merge},
    {"state", "state", "LEVELCOMPLETE", Sfx::Win},
    {"state", "state", "GAMEOVER", Sfx::Loss},
    // The obstacles' own events: a big soldier tips a wall over, a barrel blows up (also when
    // a bullet sets it off and nobody dies), and every click on a screen's button.
    {"wall", "", "", Sfx::WallKnock},
    {"barrel", "", "", Sfx::Explosion},
    {"click", "", "", Sfx::Button},
};

bool Matches(const EventSound& row, const platform::Trace::Fields& fields) {
    if (row.field.empty()) {
        return true;
    }
    if (!fields.is_object()) {
        return false;
    }
    const auto it = fields.find(row.field);
    if (it == fields.end()) {
        return false;
    }
    if (row.value == ">0" || row.value == "<=0") {
        return it->is_number() && (it->get<double>() > 0.0) == (row.value == ">0");
    }
    return it->is_string() && it->get_ref<const std::string&>() == row.value;
}

std::optional<glm::vec3> PositionField(const platform::Trace::Fields& fields) {
    if (!fields.is_object()) {
        return std::nullopt;
    }
    const auto it = fields.find("position");
    if (it == fields.end() || !it->is_array() || it->size() != 3 ||
        !std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); })) {
        return std::nullopt;
    }
    return glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

// Pan grows with the angle off the camera's axis; full left or right is about 35 degrees off.
constexpr float kPanWidth = 1.5f;
constexpr float kMaxPan = 0.9f;
// Full level up to this far from the camera, then falling with distance to a floor.
constexpr float kNear = 16.0f;
constexpr float kQuietest = 0.3f;
// A scene without a camera is looked through again this often, not every frame.
constexpr double kCameraSeekSeconds = 1.0;

constexpr platform::StreamSettings kShotStream{0,    SoundCategory::Shots, 10, 18.0f, 0.35f, 0.9f,
                                               0.08f};
constexpr platform::StreamSettings kHitStream{0,   SoundCategory::Effects, 20, 12.0f, 0.4f, 0.8f,
                                              0.1f};

}  // namespace

GameSounds::GameSounds(platform::Engine& engine, platform::AudioSystem& audio)
    : engine_(engine), audio_(audio), mixer_(audio.mixer()), bank_(AddGameSounds(mixer_)) {
    platform::StreamSettings shots = kShotStream;
    shots.sound = bank_[static_cast<std::size_t>(Sfx::Shot)];
    shots_ = mixer_.AddStream(shots);
    platform::StreamSettings hits = kHitStream;
    hits.sound = bank_[static_cast<std::size_t>(Sfx::Hit)];
    hits_ = mixer_.AddStream(hits);
    for (int i = 0; i < kSfxCount; ++i) {
        const SfxSettings& settings = kSfxSettings[i];
        loops_[static_cast<std::size_t>(i)] = mixer_.AddLoop(bank_[static_cast<std::size_t>(i)],
                                                             settings.category, settings.priority);
    }
    shotsSeen_ = Gun::TotalFired();
    shotPlacesSeen_ = Gun::FiredPlaces();
    hitsSeen_ = Bullet::TotalHits();
    hitPlacesSeen_ = Bullet::HitPlaces();
    listener_ = engine_.Service<platform::Trace>().AddListener(
        [this](std::string_view event, const platform::Trace::Fields& fields,
               const std::optional<glm::vec3>& where) { OnEvent(event, fields, where); });
}

GameSounds::~GameSounds() {
    if (auto* trace = engine_.FindService<platform::Trace>()) {
        trace->RemoveListener(listener_);
    }
}

void GameSounds::OnEvent(std::string_view event, const platform::Trace::Fields& fields,
                         const std::optional<glm::vec3>& where) {
    if (event == "state" && fields.is_object() && fields.contains("state") &&
        fields["state"].is_string()) {
        state_ = fields["state"].get<std::string>();
    }
    if (!audio_.HasSinks()) {
        return;  // nobody listens: nothing to start
    }
    const std::optional<glm::vec3> place = where ? where : PositionField(fields);
    for (std::size_t i = 0; i < std::size(kEventSounds); ++i) {
        const EventSound& row = kEventSounds[i];
        if (row.event != event || !Matches(row, fields)) {
            continue;
        }
        if (row.whileState.empty()) {
            Play(row.sfx, place);
        } else if (heldCount_ < held_.size()) {
            held_[heldCount_++] = {static_cast<int>(i), place};
        }
    }
}

void GameSounds::Play(Sfx sfx, const std::optional<glm::vec3>& where) {
    const SfxSettings& settings = kSfxSettings[static_cast<std::size_t>(sfx)];
    platform::SoundRequest request{bank_[static_cast<std::size_t>(sfx)], settings.category,
                                   settings.priority, settings.gain};
    if (where) {
        request.pan = PanOf(*where);
        request.gain *= LoudnessAt(*where);
    }
    mixer_.Play(request);
}

const platform::Transform* GameSounds::CameraTransform() {
    if (const platform::Camera* camera = camera_.Get()) {
        return &camera->transform();
    }
    const double now = engine_.time().time;
    if (!cameraSought_ || now >= nextCameraSeek_) {
        cameraSought_ = true;
        nextCameraSeek_ = now + kCameraSeekSeconds;
        if (platform::Camera* camera = engine_.scene().FindComponent<platform::Camera>()) {
            camera_ = platform::MakeRef(*camera);
            return &camera->transform();
        }
    }
    return nullptr;
}

float GameSounds::PanOf(glm::vec3 where) {
    const platform::Transform* camera = CameraTransform();
    if (camera == nullptr) {
        return 0.0f;
    }
    const glm::vec3 local = camera->ToLocal(where);
    const float off = local.x / std::max(std::abs(local.z), 3.0f);
    return std::clamp(kPanWidth * off, -kMaxPan, kMaxPan);
}

float GameSounds::LoudnessAt(glm::vec3 where) {
    const platform::Transform* camera = CameraTransform();
    if (camera == nullptr) {
        return 1.0f;
    }
    const float distance = glm::distance(camera->position(), where);
    return distance <= kNear ? 1.0f : std::max(kQuietest, kNear / distance);
}

void GameSounds::AfterFrame() {
    for (std::size_t i = 0; i < heldCount_; ++i) {
        const EventSound& row = kEventSounds[static_cast<std::size_t>(held_[i].row)];
        if (row.whileState == state_) {
            Play(row.sfx, held_[i].place);
        }
    }
    heldCount_ = 0;
    const std::int64_t fired = Gun::TotalFired();
    const glm::dvec3 firedPlaces = Gun::FiredPlaces();
    const std::int64_t hit = Bullet::TotalHits();
    const glm::dvec3 hitPlaces = Bullet::HitPlaces();
    if (audio_.HasSinks()) {
        KeepLoops();
        if (fired > shotsSeen_) {
            const auto count = static_cast<double>(fired - shotsSeen_);
            const glm::vec3 average((firedPlaces - shotPlacesSeen_) / count);
            mixer_.Feed(shots_, static_cast<int>(fired - shotsSeen_), PanOf(average));
        }
        if (hit > hitsSeen_) {
            const auto count = static_cast<double>(hit - hitsSeen_);
            const glm::vec3 average((hitPlaces - hitPlacesSeen_) / count);
            mixer_.Feed(hits_, static_cast<int>(hit - hitsSeen_), PanOf(average));
        }
    }
    shotsSeen_ = fired;
    shotPlacesSeen_ = firedPlaces;
    hitsSeen_ = hit;
    hitPlacesSeen_ = hitPlaces;
}

void GameSounds::KeepLoops() {
    // The listener stands with the squad; without one, at the camera.
    std::optional<glm::vec3> listener;
    if (const Squad* squad = Squad::Instance()) {
        listener = squad->transform().position();
    } else if (const platform::Transform* camera = CameraTransform()) {
        listener = camera->position();
    }
    std::array<float, kSfxCount> level{};
    std::array<float, kSfxCount> pan{};
    for (const SoundLoop* source : SoundLoop::Enabled()) {
        if (!listener || !source->IsLive() || &source->scene() != &engine_.scene() ||
            !source->Effect() || !(source->range > 0.0f)) {
            continue;
        }
        const glm::vec3 where = source->transform().position();
        const float near = 1.0f - glm::distance(where, *listener) / source->range;
        const auto i = static_cast<std::size_t>(*source->Effect());
        if (near > level[i]) {
            level[i] = near;
            pan[i] = PanOf(where);
        }
    }
    for (std::size_t i = 0; i < level.size(); ++i) {
        mixer_.SetLoop(loops_[i], level[i] * kSfxSettings[i].gain, pan[i]);
    }
}

}  // namespace game
