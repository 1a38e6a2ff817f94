/*
 * Turns a character kind and its "State" number into one constant clip description, by a linear
 * search through a small table per kind. The clips have static storage, so the pointers handed out
 * stay valid, and the animator can compare them to notice a change of clip. A number without an
 * entry gives nullptr, on which the animator lets the current clip play on.
 */
#include "platform/anim/ClipSet.h"

#include <array>
#include <utility>

#include "platform/anim/Clips.h"

namespace platform {

namespace {

// Stride cycles per second at "RunSpeed" 1: soldiers run at about RunSpeed 2, enemies near 0.5.
constexpr float kStrideRate = 1.4f;

constexpr Clip kStand{.name = "Stand", .sample = clips::Stand};
constexpr Clip kIdle{.name = "Idle", .sample = clips::Idle};
constexpr Clip kSoldierRun{.name = "Run", .sample = clips::Run, .stridesPerSecond = kStrideRate};
// Same motion and pace as the soldier's run; only `carries` differs. At "RunSpeed" 0.5 and a
// carrySpeed of 7 the animator moves the character 3.5 units per second.
constexpr Clip kEnemyRun{
    .name = "Run", .sample = clips::Run, .stridesPerSecond = kStrideRate, .carries = true};
constexpr Clip kStrike{
    .name = "Strike", .sample = clips::Strike, .playsOut = true, .length = clips::kStrikeLength};
constexpr Clip kFallBackward{
    .name = "FallBackward", .sample = clips::FallBackward, .terminal = true};
constexpr Clip kFallForward{.name = "FallForward", .sample = clips::FallForward, .terminal = true};
constexpr Clip kDead{.name = "Dead", .sample = clips::FallBackward, .terminal = true};

using Entry = std::pair<int, const Clip*>;
// Keep a State 0 in both tables: the animator dereferences that clip unchecked when its first
// state has none.
constexpr std::array kSoldier{Entry{0, &kStand}, Entry{1, &kSoldierRun}, Entry{3, &kFallBackward},
                              Entry{4, &kFallForward}};
constexpr std::array kEnemy{Entry{0, &kIdle}, Entry{1, &kEnemyRun}, Entry{2, &kStrike},
                            Entry{3, &kDead}};

template <std::size_t N>
const Clip* Lookup(const std::array<Entry, N>& table, int state) {
    for (const auto& [value, clip] : table) {
        if (value == state) {
            return clip;
        }
    }
    return nullptr;
}

}  // namespace

const Clip* FindClip(ClipSet set, int state) {
    switch (set) {
        case ClipSet::Soldier:
            return Lookup(kSoldier, state);
        case ClipSet::Enemy:
            return Lookup(kEnemy, state);
    }
    // A value that is no set (content refuses one; code may still set it): the soldier's.
    return Lookup(kSoldier, state);
}

bool AimsWhileShooting(ClipSet set) {
    return set == ClipSet::Soldier;
}

}  // namespace platform
