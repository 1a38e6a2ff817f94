#include "app/Application.h"

#include <iostream>
#include <memory>

#include "app/Autopilot.h"
#include "app/Components.h"
#include "app/GameRun.h"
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
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserLoop.h"
#endif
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
    // The run outlives this call in the browser, whose frames come after main has returned.
    auto run = std::make_unique<GameRun>(line_, *content, std::move(script), out_, err_);
    if (const int code = run->Start(inWindow)) {
        return code;
    }
    if (!inWindow) {
        while (run->HeadlessFrame()) {
        }
        return run->Finish();
    }
    err_ << "squadrush: " << kKeyHelp << "\n";
#ifdef __EMSCRIPTEN__
    RunInBrowser(std::move(run));  // returns at once; the browser calls the frames
    return 0;
#else
    WindowRun window;
    window.spriteDirectory = run->spriteDirectory();
    window.beforeStep = [&] { run->BeforeStep(); };
    window.afterStep = [&] { run->AfterStep(); };
    try {
        RunWindow(run->engine(), window);
    } catch (const std::exception& error) {
        run->Fail(error);
    }
    return run->Finish();
#endif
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
