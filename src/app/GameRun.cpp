/*
 * Takes one game from engine setup to an exit code. The constructor wires the services and input
 * actions, Start does the checks and loads the first scene, and each step then runs between
 * BeforeStep and AfterStep, as HeadlessFrame shows. Start must return 0 before a frame runs,
 * because it creates the pointer script and the sound that those two methods dereference. An error
 * handed to Fail sets exitCode_; a nonzero value stops HeadlessFrame and makes Finish return it at
 * once.
 */
#include "app/GameRun.h"

#include <cmath>
#include <ostream>

#include "app/Application.h"
#include "app/Components.h"
#include "app/ContentCheck.h"
#include "app/GameActions.h"
#include "app/NetworkAction.h"
#include "app/ScreenSetup.h"
#include "app/Screenshot.h"
#include "platform/audio/WavWriter.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/device/ScreenInfo.h"
#include "platform/device/egl/OffscreenContext.h"
#include "platform/engine/CrashReports.h"
#include "platform/engine/SceneList.h"
#include "platform/engine/Trace.h"
#include "platform/render/Image.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Network.h"

namespace fs = std::filesystem;

namespace app {

GameRun::GameRun(const CommandLine& line, fs::path content,
                 std::vector<platform::InputAction> script, std::ostream& out, std::ostream& err)
    : line_(line),
      content_(std::move(content)),
      script_(std::move(script)),
      out_(out),
      err_(err),
      engine_(line.seed.value_or(1)) {
    trace_ = &engine_.Service<platform::Trace>();
    if (line_.trace) {
        trace_->Enable(engine_, out_);
    }
    // A file named on the command line wins over the default one. With neither, the Preferences
    // get no path and the run goes on after a warning.
    std::optional<fs::path> prefsFile;
    if (line_.prefsFile) {
        prefsFile = *line_.prefsFile;
    } else {
        prefsFile = platform::DefaultPreferencesFile();
    }
    prefs_ = prefsFile ? &engine_.InstallService(std::make_shared<platform::Preferences>(
                             prefsFile->string(), &engine_.log()))
                       : &engine_.InstallService(std::make_shared<platform::Preferences>());
    if (!prefsFile) {
        engine_.log().Warning("no user data folder (HOME is not set): progress is not saved");
    }
    auto& registry = engine_.Service<platform::ComponentRegistry>();
    RegisterAllComponents(registry);
    // The registry is filled before content is read through it. The pointer keeps its concrete
    // type for CheckLateContent, while the engine gets it as platform::Resources.
    resources_ =
        std::make_shared<platform::ContentResources>(content_, registry, engine_.templates());
    engine_.InstallService<platform::Resources>(resources_);
    platform::UseSceneFiles(engine_, resources_);
    BindGameActions(engine_.Service<platform::InputActions>());
}

int GameRun::Start(bool inWindow) {
    try {
        prefs_->CheckWritable();  // said now, not when the first win cannot be saved
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    auto& input = engine_.Service<platform::InputActions>();
    auto& network = engine_.Service<platform::Network>();
    // A headless run is the same run on every machine: connected, unless its script says
    // otherwise. In a window the system's answer counts.
    if (!inWindow) {
        network.Override(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    BindNetworkAction(input, network);
    engine_
        .InstallService(std::make_shared<platform::CrashReports>(
            engine_.Service<platform::DataFolder>().path(), &engine_.log()))
        .Attach(engine_.scene());
    pointerScript_.emplace(engine_, !inWindow);
    BindSoundActions(input);
    try {
        sound_.emplace(engine_, SoundOptions{inWindow, line_.audioOut});
    } catch (const platform::WavError& error) {
        err_ << "squadrush: --audio-out " << error.what() << "\n";
        return 2;
    }
    try {
        if (line_.size) {
            SetUpScreen(engine_, line_.size->first, line_.size->second);
        } else if (line_.screenshotFile) {
            SetUpScreen(engine_, ScreenshotRequest::kWidth, ScreenshotRequest::kHeight);
        } else {
            SetUpScreen(engine_, platform::ScreenInfo::kDefaultWidth,
                        platform::ScreenInfo::kDefaultHeight);
        }
    } catch (const platform::InsetsError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    // Errors from all three steps go to Fail, so a broken content file gives 2 and anything else
    // 1. The start level gets this call right after the load, ahead of the ones BeforeStep makes.
    try {
        CheckLateContent(*resources_);
        engine_.LoadSceneNow(0);
        if (line_.level) {
            startLevel_.emplace(*line_.level);
            startLevel_->BeforeFrame();
        }
    } catch (const std::exception& error) {
        Fail(error);
        return exitCode_;
    }
    frames_ = FramesToRun();
    // Without a script the autopilot plays one level, to its end unless a limit is given; in a
    // window the player plays.
    if (!line_.inputFile && !inWindow) {
        autopilot_.emplace();
    }
    untilTheEnd_ = autopilot_ && !line_.frames && !line_.seconds;
    // The text of --levels is read as a number only when the autopilot plays without a limit;
    // otherwise the count stays 1.
    levelsLeft_ = line_.levels && untilTheEnd_ ? std::stoi(*line_.levels) : 1;
    return 0;
}

bool GameRun::HeadlessFrame() {
    // When the autopilot plays without a limit, the cap counts the current level's frames, so each
    // level gets the full allowance. Otherwise it counts the frames of the whole run.
    if (exitCode_ != 0 || (untilTheEnd_ ? levelFrame_ : frame_) >= frames_) {
        return false;
    }
    try {
        if (autopilot_) {
            autopilot_->BeforeFrame(engine_);
            if (untilTheEnd_ && autopilot_->Finished()) {
                // With --levels 3 the count goes 2, 1, 0: two finished levels print their summary
                // here, and the third returns and leaves its summary to Finish. A lost level
                // counts too, so a win, a loss and a win end the run.
                if (--levelsLeft_ <= 0) {
                    return false;
                }
                (line_.trace ? err_ : out_) << autopilot_->Summary(engine_) << "\n";
                // The summary and the result are taken before the autopilot that holds them is
                // replaced. This frame's step still follows, and the new autopilot gets its first
                // call in the next frame.
                engine_.Service<platform::InputActions>().Dispatch(
                    {autopilot_->Won() ? "next" : "retry", {}, engine_.time().time}, engine_.log());
                autopilot_.emplace();
                levelFrame_ = 0;
            }
        }
        BeforeStep();
        engine_.Step();
        AfterStep();
    } catch (const std::exception& error) {
        Fail(error);
        return false;
    }
    ++frame_;
    ++levelFrame_;
    return true;
}

void GameRun::BeforeStep() {
    pointerScript_->BeforeFrame();
    if (startLevel_) {
        startLevel_->BeforeFrame();
    }
    auto& input = engine_.Service<platform::InputActions>();
    // Dispatches the actions due by now in script order, several in one frame if need be, and
    // leaves next_ at the first later one. The 1e-9 lets an action at 0.5 run in a frame whose
    // time rounding left a hair under 0.5.
    for (; next_ < script_.size() && script_[next_].time <= engine_.time().time + 1e-9; ++next_) {
        platform::Trace::Emit("input",
                              {{"action", script_[next_].name}, {"args", script_[next_].args}});
        input.Dispatch(script_[next_], engine_.log());
    }
}

void GameRun::AfterStep() {
    trace_->AfterFrame();
    sound_->AfterFrame();
}

void GameRun::Fail(const std::exception& error) {
    if (dynamic_cast<const platform::ContentError*>(&error) != nullptr) {
        err_ << "squadrush: " << error.what() << "\n";
        exitCode_ = 2;
    } else {
        err_ << "squadrush: stopped: " << error.what() << "\n";
        exitCode_ = 1;
    }
}

int GameRun::Finish() {
    // After a failed run Finish takes no screenshot, prints no summary and does not save the
    // preferences.
    if (exitCode_ != 0) {
        return exitCode_;
    }
    try {
        if (line_.screenshotFile) {
            // An ImageError gives 2 and an OffscreenContextError 1; other exceptions pass to the
            // outer catch, where Fail picks the code.
            try {
                const auto& screen = engine_.Service<platform::ScreenInfo>();
                TakeScreenshot(engine_, {*line_.screenshotFile, screen.width(), screen.height(),
                                         spriteDirectory()});
            } catch (const platform::ImageError& error) {
                err_ << "squadrush: --screenshot: " << error.what() << "\n";
                return 2;
            } catch (const platform::OffscreenContextError& error) {
                err_ << "squadrush: --screenshot: " << error.what() << "\n";
                return 1;
            }
        }
        if (autopilot_) {
            // stdout stays pure JSON lines with --trace.
            (line_.trace ? err_ : out_) << autopilot_->Summary(engine_) << "\n";
        }
    } catch (const std::exception& error) {
        Fail(error);
        return exitCode_;
    }
    try {
        sound_->Finish();
    } catch (const platform::WavError& error) {
        err_ << "squadrush: --audio-out " << error.what() << "\n";
        return 1;
    }
    try {
        prefs_->Save();
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

long GameRun::FramesToRun() const {
    // --frames wins over --seconds. Seconds are rounded up to whole frames: at 60 a second, 0.51 s
    // is 30.6 and gives 31.
    if (line_.frames) {
        return *line_.frames;
    }
    // Without a limit a scripted run lasts kDefaultSeconds; the autopilot stops at the level's
    // end, within kAutopilotSeconds.
    const double seconds = line_.seconds.value_or(line_.inputFile ? Application::kDefaultSeconds
                                                                  : Application::kAutopilotSeconds);
    // The last frame ends at or just after `seconds`; the margin keeps 2 s at 120 frames.
    return static_cast<long>(std::ceil(seconds / platform::Time::kFixedStep - 1e-6));
}

}  // namespace app
