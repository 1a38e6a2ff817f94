#include "app/GameActions.h"

#include <stdexcept>
#include <string>

#include "game/flow/GameManager.h"
#include "game/squad/EFormationType.h"
#include "platform/runtime/InputActions.h"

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
}

}  // namespace app
