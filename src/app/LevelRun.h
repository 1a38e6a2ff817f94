#pragma once
// LevelRun: one level played headless from start to end by an autopilot, for the level check.
// The game runs as in a headless run (60 Hz, the content folder's scene, the player's actions)
// with its preferences in memory, so nothing the player has stored is read or changed.

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Autopilot.h"

namespace platform {
class Engine;
}

namespace app {

struct LevelRunResult {
    enum class Outcome { Won, Lost, Unfinished, Failed };
    Outcome outcome = Outcome::Failed;
    int soldiers = 0;      // left at the end
    double seconds = 0.0;  // game seconds from the scene's start to the end
    std::string error;     // Failed: what stopped the run; else the first error logged
};

// The game in `engine` as a headless run has it (components, the content folder, the player's
// actions, the default screen), with in-memory preferences and the log kept off the console,
// its first error kept in `firstError`; scene 0 is loaded.
void SetUpHeadlessGame(platform::Engine& engine, const std::filesystem::path& content,
                       std::string& firstError);

// Plays `level` with `seed` until it is won or lost, or `maxSeconds` of game time have passed.
LevelRunResult PlayLevel(const std::filesystem::path& content, int level, std::uint64_t seed,
                         Autopilot::Style style, double maxSeconds);

// How many levels the content's road builder has authored (0 when it has none).
int AuthoredLevelCount(const std::filesystem::path& content);

}  // namespace app
