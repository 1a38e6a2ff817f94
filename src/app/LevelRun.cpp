/*
 * Runs the game without a window for the level check. SetUpHeadlessGame prepares an engine and
 * loads the scene; PlayLevel and AuthoredLevelCount both build on it, one stepping the engine
 * under an autopilot, the other only reading how many levels there are. Both make an engine of
 * their own for each call.
 */
#include "app/LevelRun.h"

#include <cmath>
#include <memory>

#include "app/Components.h"
#include "app/GameActions.h"
#include "app/ScreenSetup.h"
#include "game/flow/GameManager.h"
#include "game/level/RoadManager.h"
#include "platform/content/ContentResources.h"
#include "platform/content/Preferences.h"
#include "platform/device/ScreenInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"
#include "platform/engine/SceneList.h"

namespace app {

void SetUpHeadlessGame(platform::Engine& engine, const std::filesystem::path& content,
                       std::string& firstError) {
    engine.log().SetConsole(false);
    // An empty firstError means that none has come yet, so a string passed in with text would stay
    // as it is.
    engine.log().AddSink([&firstError](platform::LogLevel level, const std::string& text) {
        if (level == platform::LogLevel::Error && firstError.empty()) {
            firstError = text;
        }
    });
    engine.InstallService(std::make_shared<platform::Preferences>());
    auto& registry = engine.Service<platform::ComponentRegistry>();
    RegisterAllComponents(registry);
    auto resources =
        std::make_shared<platform::ContentResources>(content, registry, engine.templates());
    engine.InstallService<platform::Resources>(resources);
    platform::UseSceneFiles(engine, resources);
    BindGameActions(engine.Service<platform::InputActions>());
    SetUpScreen(engine, platform::ScreenInfo::kDefaultWidth, platform::ScreenInfo::kDefaultHeight);
    // Comes last, so that the scene finds services, actions and screen already in place.
    engine.LoadSceneNow(0);
}

LevelRunResult PlayLevel(const std::filesystem::path& content, int level, std::uint64_t seed,
                         Autopilot::Style style, double maxSeconds) {
    // Declared before the engine because the log sink writes into result.error for as long as the
    // engine lives.
    LevelRunResult result;
    try {
        platform::Engine engine(seed);
        SetUpHeadlessGame(engine, content, result.error);
        if (game::GameManager* manager = game::GameManager::Instance()) {
            // The level is chosen after the scene has loaded and before the first Step.
            manager->Debug = true;
            manager->DebugLevel = level;
        }
        Autopilot autopilot(style);
        // At 60 steps a second, 301 s come to about 18060 frames.
        const long frames = static_cast<long>(std::ceil(maxSeconds / platform::Time::kFixedStep));
        for (long frame = 0; frame < frames && !autopilot.Finished(); ++frame) {
            autopilot.BeforeFrame(engine);
            // BeforeFrame can be what ends the run; stepping once more could change the state that
            // is read below.
            if (autopilot.Finished()) {
                break;
            }
            engine.Step();
        }
        result.outcome = !autopilot.Finished() ? LevelRunResult::Outcome::Unfinished
                         : autopilot.Won()     ? LevelRunResult::Outcome::Won
                                               : LevelRunResult::Outcome::Lost;
        result.soldiers = Autopilot::SoldiersLeft();
        result.seconds = autopilot.Duration(engine);
    } catch (const std::exception& error) {
        // What was thrown replaces a logged error that may already be in result.error.
        result.outcome = LevelRunResult::Outcome::Failed;
        result.error = error.what();
    }
    return result;
}

int AuthoredLevelCount(const std::filesystem::path& content) {
    platform::Engine engine(1);
    std::string ignored;
    SetUpHeadlessGame(engine, content, ignored);
    game::RoadManager* road = game::RoadManager::Instance();
    return road != nullptr ? static_cast<int>(road->levelSequences.size()) : 0;
}

}  // namespace app
