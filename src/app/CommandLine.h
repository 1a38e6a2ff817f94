#pragma once
// The squadrush executable's flags, parsed into one value.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Printable.h"

namespace app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool trace = false;
    std::optional<int> level;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> contentDir;
    std::optional<std::string> prefsFile;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::string> inputFile;
    std::optional<std::string> screenshotFile;
    std::optional<int> generateLevel;
    // --check-levels: play every level (or --levels A-B) with the autopilot and a naive player.
    bool checkLevels = false;
    // --levels: "A-B" or "N" for --check-levels; "N" levels in a row for a headless run.
    std::optional<std::string> levels;
    std::optional<int> seeds;
    std::optional<int> jobs;
    // --size WxH: the screen in pixels, headless and for --screenshot.
    std::optional<std::pair<int, int>> size;
    std::optional<std::string> audioOut;
    std::optional<std::string> outputFile;
};

// The longest run --seconds may ask for (a day of game time).
inline constexpr double kMaxSeconds = 86400.0;

// A flag that is unknown, lacks its value or has a malformed one. What the message echoes of
// the flags has its control bytes escaped.
class CommandLineError : public std::runtime_error {
public:
    explicit CommandLineError(const std::string& message)
        : std::runtime_error(platform::Printable(message)) {}
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
