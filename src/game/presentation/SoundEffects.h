#pragma once
// SoundEffects: the game's sounds, made by the program when the game starts (no recorded
// files), and put in the mixer's bank.

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class Mixer;
}

namespace game {

enum class Sfx {
    GateGood,  // a bright rising chime
    GateBad,   // a falling one
    Shot,      // short and dry: a crowd of them is a stream
    Hit,       // a bullet meets an enemy
    SoldierDeath,
    EnemyDeath,
    WallKnock,  // a big soldier tips a wall over
    WallSplat,  // a small soldier runs into a wall
    SawWhirr,   // a loop, while a saw is near
    SawCut,
    Explosion,  // a barrel
    Merge,
    Button,
    Win,   // jingle
    Loss,  // sting
};
inline constexpr int kSfxCount = static_cast<int>(Sfx::Loss) + 1;

// The effect of that member name ("SawWhirr"), for content.
std::optional<Sfx> SfxFromName(std::string_view name);

// Bank indexes by effect.
using SoundBank = std::array<int, kSfxCount>;

// Makes every effect and adds it to `mixer`'s bank (a few milliseconds, once).
SoundBank AddGameSounds(platform::Mixer& mixer);

}  // namespace game
