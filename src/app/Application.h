#pragma once
// Application: one run of the squadrush executable, from its flags to its exit code.
//
// Headless: an Engine (seeded), the Trace, the Preferences (file from --prefs or the user's
// data folder), every component type, the content folder's Resources and scene list; scene 0
// is loaded and fixed 60 Hz frames run for --frames / --seconds, with the --input actions
// dispatched when due (a script runs 10 s by default). Without --input the autopilot plays one
// level to its end and prints a one-line summary. A headless run counts as connected to the
// network unless a "network" action says otherwise; a window asks the system. --screenshot FILE: a headless run whose last
// frame is drawn into FILE. Without --headless, on a display: the same game in a window,
// stepped by real time until the window closes. Exit codes: 0 done, 2 bad flags, content or
// input file, 1 anything else.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

class Application {
public:
    // Game seconds a headless run lasts without --frames or --seconds.
    static constexpr double kDefaultSeconds = 10.0;
    // The longest an autopilot run (no --input) may take to finish its level.
    static constexpr double kAutopilotSeconds = 300.0;

    Application(CommandLine line, std::ostream& out, std::ostream& err);

    // Parses the flags and runs: what main does.
    static int Main(const std::vector<std::string>& args);

    int Run();

private:
    // Scene 0 headless at 60 Hz (then the --screenshot picture), or in a window in real time.
    int RunGame(bool inWindow);
    // --version: the game's version and the kit's.
    int RunVersion();
    // Refills the level sequence whose levelNumber is --generate-level and saves it (or writes
    // it to --output).
    int RunGenerateLevel();
    // The content folder: --content, else the source tree's, else the one next to the
    // executable; nullopt (with a message on err, unless told not to report a missing one)
    // when there is none.
    std::optional<std::filesystem::path> ContentFolder(bool reportMissing = true);

    CommandLine line_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace app
