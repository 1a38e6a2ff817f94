#include "app/GameActions.h"

#include <stdexcept>
#include <string>

#include "game/flow/GameManager.h"
#include "game/squad/EFormationType.h"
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
    actions.Bind("play", [](const platform::InputAction& action) { Controller(action).Play(); });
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
    // stray key or script line never skips a level.
    actions.Bind("next", [](const platform::InputAction& action) {
        game::GameManager& manager = Controller(action);
        if (!manager.IsLevelComplete()) {
            throw std::runtime_error("next: only after the level is won");
        }
        manager.NextLevel();
    });
    actions.Bind("retry", [](const platform::InputAction& action) {
        game::GameManager& manager = Controller(action);
        if (!manager.IsGameover() && !manager.IsLevelComplete()) {
            throw std::runtime_error("retry: only once the level is won or lost");
        }
        manager.RetryLevel();
    });
}

}  // namespace app
