#include "app/Application.h"

#include <cmath>
#include <iostream>

#include "app/Autopilot.h"
#include "app/Components.h"
#include "app/ContentCheck.h"
#include "app/GameActions.h"
#include "app/InputScript.h"
#include "app/KitVersion.h"
#include "app/LevelCheck.h"
#include "app/NetworkAction.h"
#include "app/PointerScript.h"
#include "app/ScreenSetup.h"
#include "app/Screenshot.h"
#include "app/Sound.h"
#include "app/StartLevel.h"
#include "app/WindowRunner.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelSequence.h"
#include "kit/services/TarskGameKitSettings.h"
#include "platform/audio/WavWriter.h"
#include "platform/content/AtomicFile.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/device/ScreenInfo.h"
#include "platform/device/egl/OffscreenContext.h"
#include "platform/device/glfw/Window.h"
#include "platform/engine/CrashReports.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"
#include "platform/engine/SceneList.h"
#include "platform/engine/Trace.h"
#include "platform/render/Image.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Network.h"

namespace fs = std::filesystem;

namespace app {

Application::Application(CommandLine line, std::ostream& out, std::ostream& err)
    : line_(std::move(line)), out_(out), err_(err) {}

int Application::Main(const std::vector<std::string>& args) {
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const CommandLineError& error) {
        std::cerr << "squadrush: " << error.what() << "\n" << Usage();
        return 2;
    }
    return Application(std::move(line), std::cout, std::cerr).Run();
}

int Application::Run() {
    if (line_.version) {
        return RunVersion();
    }
    if (line_.help) {
        out_ << "squadrush " << SQUADRUSH_VERSION << "\n" << Usage();
        return 0;
    }
    if (line_.generateLevel) {
        return RunGenerateLevel();
    }
    if (line_.checkLevels) {
        const auto content = ContentFolder();
        return content ? LevelCheck(line_, *content, out_, err_).Run() : 2;
    }
    // A screenshot is a headless run that draws its last frame.
    if (line_.headless || line_.screenshotFile) {
        return RunGame(false);
    }
    if (!platform::DisplayAvailable()) {
        err_ << "squadrush: no display found: playing headless with the autopilot\n";
        return RunGame(false);
    }
    return RunGame(true);
}

std::optional<fs::path> Application::ContentFolder(bool reportMissing) {
    std::error_code error;
    if (line_.contentDir) {
        if (!fs::is_directory(*line_.contentDir, error)) {
            err_ << "squadrush: --content " << *line_.contentDir << ": no such folder\n";
            return std::nullopt;
        }
        return fs::path(*line_.contentDir);
    }
    const fs::path source = fs::path(SQUADRUSH_SOURCE_DIR) / "content";
    if (fs::is_directory(source, error)) {
        return source;
    }
    const fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / "content";
    if (!error && fs::is_directory(beside, error)) {
        return beside;
    }
    if (reportMissing) {
        err_ << "squadrush: no content folder (looked for " << source.string() << " and "
             << beside.string() << "); give --content DIR\n";
    }
    return std::nullopt;
}

long Application::FramesToRun() const {
    if (line_.frames) {
        return *line_.frames;
    }
    // Without a limit a scripted run lasts kDefaultSeconds; the autopilot stops at the level's
    // end, within kAutopilotSeconds.
    const double seconds =
        line_.seconds.value_or(line_.inputFile ? kDefaultSeconds : kAutopilotSeconds);
    // The last frame ends at or just after `seconds`; the margin keeps 2 s at 120 frames.
    return static_cast<long>(std::ceil(seconds / platform::Time::kFixedStep - 1e-6));
}

int Application::RunGame(bool inWindow) {
    std::vector<platform::InputAction> script;
    if (line_.inputFile) {
        try {
            script = LoadInputScript(*line_.inputFile);
        } catch (const InputScriptError& error) {
            err_ << "squadrush: " << error.what() << "\n";
            return 2;
        }
    }
    const auto content = ContentFolder();
    if (!content) {
        return 2;
    }

    platform::Engine engine(line_.seed.value_or(1));
    auto& trace = engine.Service<platform::Trace>();
    if (line_.trace) {
        trace.Enable(engine, out_);
    }
    std::optional<fs::path> prefsFile;
    if (line_.prefsFile) {
        prefsFile = *line_.prefsFile;
    } else {
        prefsFile = platform::DefaultPreferencesFile();
    }
    auto& prefs = prefsFile ? engine.InstallService(std::make_shared<platform::Preferences>(
                                  prefsFile->string(), &engine.log()))
                            : engine.InstallService(std::make_shared<platform::Preferences>());
    if (!prefsFile) {
        engine.log().Warning("no user data folder (HOME is not set): progress is not saved");
    }
    try {
        prefs.CheckWritable();  // said now, not when the first win cannot be saved
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    auto& registry = engine.Service<platform::ComponentRegistry>();
    RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(*content, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    platform::UseSceneFiles(engine, resources);
    auto& input = engine.Service<platform::InputActions>();
    BindGameActions(input);
    auto& network = engine.Service<platform::Network>();
    // A headless run is the same run on every machine: connected, unless its script says
    // otherwise. In a window the system's answer counts.
    if (!inWindow) {
        network.Override(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    BindNetworkAction(input, network);
    engine
        .InstallService(std::make_shared<platform::CrashReports>(
            engine.Service<platform::DataFolder>().path(), &engine.log()))
        .Attach(engine.scene());
    PointerScript pointerScript(engine, !inWindow);
    BindSoundActions(input);
    std::optional<RunSound> sound;
    try {
        sound.emplace(engine, SoundOptions{inWindow, line_.audioOut});
    } catch (const platform::WavError& error) {
        err_ << "squadrush: --audio-out " << error.what() << "\n";
        return 2;
    }

    try {
        if (line_.size) {
            SetUpScreen(engine, line_.size->first, line_.size->second);
        } else if (line_.screenshotFile) {
            SetUpScreen(engine, ScreenshotRequest::kWidth, ScreenshotRequest::kHeight);
        } else {
            SetUpScreen(engine, platform::ScreenInfo::kDefaultWidth,
                        platform::ScreenInfo::kDefaultHeight);
        }
    } catch (const platform::InsetsError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    }
    try {
        CheckLateContent(*resources);
        engine.LoadSceneNow(0);
        std::optional<StartLevel> startLevel;
        if (line_.level) {
            startLevel.emplace(*line_.level);
            startLevel->BeforeFrame();
        }
        std::size_t next = 0;
        const long frames = FramesToRun();
        // Without a script the autopilot plays one level, to its end unless a limit is given.
        std::optional<Autopilot> autopilot;
        if (!line_.inputFile) {
            autopilot.emplace();
        }
        const bool untilTheEnd = autopilot && !line_.frames && !line_.seconds;
        auto dispatchDue = [&] {
            pointerScript.BeforeFrame();
            if (startLevel) {
                startLevel->BeforeFrame();
            }
            for (; next < script.size() && script[next].time <= engine.time().time + 1e-9; ++next) {
                platform::Trace::Emit("input",
                                      {{"action", script[next].name}, {"args", script[next].args}});
                input.Dispatch(script[next], engine.log());
            }
        };
        if (inWindow) {
            // The player plays: no autopilot, real time until the window closes.
            autopilot.reset();
            err_ << "squadrush: " << kKeyHelp << "\n";
            RunWindow(engine, {(*content / "sprites").string(), dispatchDue, [&] {
                                   trace.AfterFrame();
                                   sound->AfterFrame();
                               }});
        }
        // --levels N: after each level the autopilot goes on (won) or retries (lost), as a
        // player would, and each level prints its line.
        int levelsLeft = line_.levels && untilTheEnd ? std::stoi(*line_.levels) : 1;
        long levelFrame = 0;
        for (long frame = 0; !inWindow && (untilTheEnd ? levelFrame : frame) < frames;
             ++frame, ++levelFrame) {
            if (autopilot) {
                autopilot->BeforeFrame(engine);
                if (untilTheEnd && autopilot->Finished()) {
                    if (--levelsLeft <= 0) {
                        break;
                    }
                    (line_.trace ? err_ : out_) << autopilot->Summary(engine) << "\n";
                    input.Dispatch({autopilot->Won() ? "next" : "retry", {}, engine.time().time},
                                   engine.log());
                    autopilot.emplace();
                    levelFrame = 0;
                }
            }
            dispatchDue();
            engine.Step();
            trace.AfterFrame();
            sound->AfterFrame();
        }
        if (line_.screenshotFile) {
            try {
                const auto& screen = engine.Service<platform::ScreenInfo>();
                TakeScreenshot(engine, {*line_.screenshotFile, screen.width(), screen.height(),
                                        (*content / "sprites").string()});
            } catch (const platform::ImageError& error) {
                err_ << "squadrush: --screenshot: " << error.what() << "\n";
                return 2;
            } catch (const platform::OffscreenContextError& error) {
                err_ << "squadrush: --screenshot: " << error.what() << "\n";
                return 1;
            }
        }
        if (autopilot) {
            // stdout stays pure JSON lines with --trace.
            (line_.trace ? err_ : out_) << autopilot->Summary(engine) << "\n";
        }
    } catch (const platform::ContentError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        err_ << "squadrush: stopped: " << error.what() << "\n";
        return 1;
    }
    try {
        sound->Finish();
    } catch (const platform::WavError& error) {
        err_ << "squadrush: --audio-out " << error.what() << "\n";
        return 1;
    }
    try {
        prefs.Save();
    } catch (const std::exception& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

int Application::RunVersion() {
    out_ << "squadrush " << SQUADRUSH_VERSION;
    // The kit's version is read from the content; without any it is simply not known (a bad
    // --content is still an error).
    const auto content = ContentFolder(/*reportMissing=*/line_.contentDir.has_value());
    if (!content && line_.contentDir) {
        out_ << "\n";
        return 2;
    }
    try {
        out_ << ", TarskGameKit "
             << (content ? KitVersion(*content)
                         : TarskGameKit::TarskGameKitSettings::DefaultVersion())
             << "\n";
    } catch (const platform::ContentError& problem) {
        out_ << "\n";
        err_ << "squadrush: " << problem.what() << "\n";
        return 2;
    }
    return 0;
}

int Application::RunGenerateLevel() {
    const auto content = ContentFolder();
    if (!content) {
        return 2;
    }
    platform::Engine engine(line_.seed.value_or(1));
    engine.InstallService(std::make_shared<platform::Preferences>());
    auto& registry = engine.Service<platform::ComponentRegistry>();
    RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(*content, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    try {
        std::shared_ptr<game::LevelSequence> target;
        for (auto& sequence : resources->LoadAll<game::LevelSequence>("")) {
            if (sequence->levelNumber == *line_.generateLevel) {
                target = sequence;
                break;
            }
        }
        if (!target) {
            err_ << "squadrush: --generate-level " << *line_.generateLevel
                 << ": no level sequence has that levelNumber\n";
            return 2;
        }
        target->GenerateLevel();
        if (target->chunks.empty()) {
            err_ << "squadrush: --generate-level " << *line_.generateLevel
                 << ": nothing to draw from; " << target->resourcePath() << " left as it was\n";
            return 2;
        }
        if (line_.outputFile) {
            platform::WriteFileAtomically(*line_.outputFile,
                                          platform::PrettyJson(resources->AssetFileJson(*target)));
            out_ << "squadrush: " << *line_.outputFile;
        } else {
            resources->SaveAsset(*target);
            out_ << "squadrush: " << target->resourcePath();
        }
        out_ << ": " << target->chunks.size() << " chunks\n";
    } catch (const platform::ContentError& error) {
        err_ << "squadrush: " << error.what() << "\n";
        return 2;
    } catch (const std::runtime_error& error) {
        err_ << "squadrush: " << error.what() << "\n";  // the file could not be written
        return 1;
    }
    return 0;
}

}  // namespace app
