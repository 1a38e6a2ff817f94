#include "app/GameActions.h"

#include <stdexcept>
#include <string>

#include "game/flow/GameManager.h"
#include "game/squad/EFormationType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"

namespace app {
namespace {

game::GameManager& Controller(const platform::InputAction& action) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr) {
        throw std::runtime_error(action.name + ": the scene has no GameManager");
    }
    return *manager;
}

}  // namespace

void BindGameActions(platform::InputActions& actions) {
    // The menu offers play: a stray one later never sends the state back to GAME.
    actions.Bind("play", [](const platform::InputAction& action) {
        game::GameManager& manager = Controller(action);
        if (manager.GameState() != game::GameState::MENU) {
            throw std::runtime_error("play: only from the menu");
        }
        manager.Play();
    });
    actions.Bind("formation", [](const platform::InputAction& action) {
        const std::string name = action.args.empty() ? "" : action.args.front();
        const auto formation = platform::EnumFromName<game::EFormationType>(name);
        if (!formation) {
            throw std::runtime_error("formation: unknown formation \"" + name + "\"");
        }
        Controller(action).SetFormation(*formation);
    });
    actions.Bind("merge", [](const platform::InputAction& action) { Controller(action).Merge(); });
    // Going on and retrying are offered by the end screens only, so they act only there: a
    // stray key or script line never skips a level. Once one has asked for the scene to load
    // again, the old scene still stands until the frame ends: further ones wait for it.
    actions.Bind("next", [](const platform::InputAction& action) {
        game::GameManager& manager = Controller(action);
        if (platform::Engine::Current().IsLoadPending()) {
            throw std::runtime_error("next: the level is already changing");
        }
        if (!manager.IsLevelComplete()) {
            throw std::runtime_error("next: only after the level is won");
        }
        manager.NextLevel();
    });
    actions.Bind("retry", [](const platform::InputAction& action) {
        game::GameManager& manager = Controller(action);
        if (platform::Engine::Current().IsLoadPending()) {
            throw std::runtime_error("retry: the level is already changing");
        }
        if (!manager.IsGameover() && !manager.IsLevelComplete()) {
            throw std::runtime_error("retry: only once the level is won or lost");
        }
        manager.RetryLevel();
    });
}

}  // namespace app
