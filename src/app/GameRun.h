#pragma once
// GameRun: one game from its first scene to its end, with everything a frame needs owned here
// (the engine and its services, the input script, the autopilot), so that a frame is one call:
// a loop calls it headless or in a desktop window, the browser calls it once per animation
// frame.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/PointerScript.h"
#include "app/Sound.h"
#include "app/StartLevel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"

namespace platform {
class ContentResources;
class Preferences;
class Trace;
}  // namespace platform

namespace app {

class GameRun {
public:
    // Sets up the engine: seed, trace, preferences, components, content and input actions.
    GameRun(const CommandLine& line, std::filesystem::path content,
            std::vector<platform::InputAction> script, std::ostream& out, std::ostream& err);

    // Checks that progress can be saved, sets up the network, crash reports, pointer script and
    // sound, tells the game its screen and loads the first scene. 0 when frames may run, else
    // the exit code (with the message on err).
    int Start(bool inWindow);
    // One fixed 60 Hz frame of a headless run: the autopilot, the due actions, the step and
    // the trace. False once the run is over (its frames are done, the autopilot's levels
    // ended or an error stopped it). With --levels N the autopilot goes on after each level
    // (won) or retries (lost), as a player would, and each level prints its line.
    bool HeadlessFrame();
    // Around every step: the pointer script, the start level and the due script actions; then
    // the trace and the sound.
    void BeforeStep();
    void AfterStep();
    // The screenshot, the autopilot's summary, the sound file, the preferences saved: the
    // exit code.
    int Finish();
    // Ends the run with an error that escaped a frame: the message on err, the exit code kept
    // for Finish (2 for bad content, 1 for anything else).
    void Fail(const std::exception& error);

    platform::Engine& engine() { return engine_; }
    platform::Preferences& preferences() { return *prefs_; }
    std::string contentFolder() const { return content_.string(); }
    std::string spriteDirectory() const { return (content_ / "sprites").string(); }

private:
    long FramesToRun() const;

    CommandLine line_;  // a copy: in the browser the run outlives the Application
    std::filesystem::path content_;
    std::vector<platform::InputAction> script_;
    std::size_t next_ = 0;  // the first script action not yet dispatched
    std::ostream& out_;
    std::ostream& err_;
    platform::Engine engine_;
    platform::Trace* trace_ = nullptr;
    platform::Preferences* prefs_ = nullptr;
    std::shared_ptr<platform::ContentResources> resources_;
    std::optional<PointerScript> pointerScript_;
    std::optional<RunSound> sound_;
    std::optional<StartLevel> startLevel_;
    std::optional<Autopilot> autopilot_;
    bool untilTheEnd_ = false;  // the autopilot plays to its level's end
    int levelsLeft_ = 1;
    long frame_ = 0;
    long levelFrame_ = 0;  // frames of the autopilot's current level
    long frames_ = 0;
    int exitCode_ = 0;
};

}  // namespace app
