#include "app/GameRun.h"

#include <cmath>
#include <ostream>

#include "app/Application.h"
#include "app/Components.h"
#include "app/GameActions.h"
#include "app/ScreenSetup.h"
#include "app/Screenshot.h"
#include "game/flow/GameManager.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/engine/SceneList.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Trace.h"
#include "platform/render/Image.h"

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
    auto resources =
        std::make_shared<platform::ContentResources>(content_, registry, engine_.templates());
    engine_.InstallService<platform::Resources>(resources);
    platform::UseSceneFiles(engine_, resources);
    BindGameActions(engine_.Service<platform::InputActions>());
}

int GameRun::Start(bool inWindow) {
    try {
        if (line_.screenshotFile) {
            SetUpScreen(engine_, ScreenshotRequest::kWidth, ScreenshotRequest::kHeight);
        } else {
            SetUpScreen(engine_, platform::ScreenInfo::kDefaultWidth,
                        platform::ScreenInfo::kDefaultHeight);
        }
    } catch (const platform::InsetsError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    try {
        engine_.LoadSceneNow(0);
        ApplyStartLevel();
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
    return 0;
}

bool GameRun::HeadlessFrame() {
    if (exitCode_ != 0 || frame_ >= frames_) {
        return false;
    }
    try {
        if (autopilot_) {
            autopilot_->BeforeFrame(engine_);
            if (untilTheEnd_ && autopilot_->Finished()) {
                return false;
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
    return true;
}

void GameRun::BeforeStep() {
    auto& input = engine_.Service<platform::InputActions>();
    for (; next_ < script_.size() && script_[next_].time <= engine_.time().time + 1e-9; ++next_) {
        platform::Trace::Emit("input",
                              {{"action", script_[next_].name}, {"args", script_[next_].args}});
        input.Dispatch(script_[next_], engine_.log());
    }
}

void GameRun::AfterStep() {
    trace_->AfterFrame();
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
    if (exitCode_ != 0) {
        return exitCode_;
    }
    try {
        if (line_.screenshotFile) {
            try {
                TakeScreenshot(engine_, {*line_.screenshotFile, ScreenshotRequest::kWidth,
                                         ScreenshotRequest::kHeight, spriteDirectory()});
            } catch (const platform::ImageError& error) {
                err_ << "squadrush: --screenshot: " << error.what() << "\n";
                return 2;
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
        prefs_->Save();
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

long GameRun::FramesToRun() const {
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

void GameRun::ApplyStartLevel() const {
    if (!line_.level) {
        return;
    }
    // The first road is built from this level instead of the stored one; going on to the next
    // level still advances the stored level, as it does for a debug level.
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->Debug = true;
        manager->DebugLevel = *line_.level;
    }
}

}  // namespace app
