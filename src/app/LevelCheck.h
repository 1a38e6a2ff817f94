#pragma once
// LevelCheck: `squadrush --check-levels`. Plays every authored level (or --levels A-B) over
// --seeds N seeds (1 to N) with the reading autopilot and with a naive player who never changes
// formation, each run in a process of its own, --jobs J at a time (all cores by default).
// Prints one line per level: the autopilot's wins and soldiers left, the naive player's, and the
// autopilot's mean duration in game seconds.
//
// Fails (exit 1) when the autopilot loses a level on some seed, or when any run ends neither won
// nor lost within 5 minutes of game time; warns when the naive player wins a level from level 5
// on on every seed (too easy). Exit 2 for a bad --levels range or content.

#include <filesystem>
#include <ostream>

#include "app/CommandLine.h"

namespace app {

struct LevelRange {
    int first = 0;
    int last = 0;  // included
};

// "A-B" or "N" within the `count` authored levels; throws CommandLineError naming --levels.
LevelRange ParseLevelRange(const std::string& text, int count);

class LevelCheck {
public:
    // Game seconds within which every run must be won or lost.
    static constexpr double kMaxSeconds = 300.0;
    // From this level on a level that the naive player always wins is too easy.
    static constexpr int kFirstHardLevel = 5;
    static constexpr int kDefaultSeeds = 8;

    LevelCheck(const CommandLine& line, std::filesystem::path content, std::ostream& out,
               std::ostream& err);
    int Run();

private:
    const CommandLine& line_;
    std::filesystem::path content_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace app
