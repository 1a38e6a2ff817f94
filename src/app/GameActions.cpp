#include "app/GameActions.h"

#include <stdexcept>
#include <string>

#include "game/flow/GameManager.h"
#include "game/presentation/UI.h"
#include "game/squad/EFormationType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputActions.h"
#include "platform/ui/UiSystem.h"

namespace app {
namespace {

game::GameManager& Controller(const platform::InputAction& action) {
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr) {
        throw std::runtime_error(action.name + ": the scene has no GameManager");
    }
    return *manager;
}

// The scene's screens, when it has them: then every action is a click on its button.
game::UI* Screens() {
    return platform::Engine::Current().scene().FindComponent<game::UI>();
}

platform::Button& FormationButton(game::UI& ui, game::EFormationType formation) {
    switch (formation) {
        case game::EFormationType::SQUARE_LEFT:
            return *ui.SquareLeft;
        case game::EFormationType::SQUARE_RIGHT:
            return *ui.SquareRight;
        case game::EFormationType::TRIANGLE:
            return *ui.Triangle;
        case game::EFormationType::SPLIT:
            return *ui.Split;
        case game::EFormationType::SQUARE:
            break;
    }
    return *ui.Square;
}

}  // namespace

void BindGameActions(platform::InputActions& actions) {
    // With screens, an action clicks its button as a tap would: a hidden or disabled button
    // does nothing (the trace says "ignored" and why). Without them (test scenes) the actions
    // call the controller, where only the menu offers play and only the end screens offer
    // next and retry.
    actions.Bind("play", [](const platform::InputAction& action) {
        if (game::UI* ui = Screens()) {
            platform::UiSystem::Click(*ui->PlayButton);
            return;
        }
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
        if (game::UI* ui = Screens()) {
            platform::UiSystem::Click(FormationButton(*ui, *formation));
            return;
        }
        Controller(action).SetFormation(*formation);
    });
    actions.Bind("merge", [](const platform::InputAction& action) {
        if (game::UI* ui = Screens()) {
            platform::UiSystem::Click(*ui->Merge);
            return;
        }
        Controller(action).Merge();
    });
    // Once next or retry has asked for the scene to load again, the old scene still stands
    // until the frame ends: further ones in that frame do nothing (buttons refuse clicks then).
    actions.Bind("next", [](const platform::InputAction& action) {
        if (game::UI* ui = Screens()) {
            platform::UiSystem::Click(*ui->NextLevel);
            return;
        }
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
        if (game::UI* ui = Screens()) {
            platform::UiSystem::Click(*ui->RestartButton);
            return;
        }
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
