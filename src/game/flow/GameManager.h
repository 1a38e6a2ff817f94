#pragma once
// GameManager: the game's state machine. Holds the current GameState, publishes the state, the
// squad's formation and its soldier list on three subjects, and offers the operations through
// which buttons, the squad, soldiers, gates and enemies move the game from the menu through the
// run and the final fight to a win or a loss. It refuses no transition: each caller decides
// when to call. Reached as GameManager::Instance().
//
//   MENU --Play--> GAME --FinalRun--> FINAL_RUN --FinalFight--> FINAL_FIGHT
//   FINAL_FIGHT --CheckWin (every enemy dead)--> LEVELCOMPLETE (+100 coins)
//   any --GameOver--> GAMEOVER;  any --NextLevel/RetryLevel--> scene reload, MENU

#include <glm/glm.hpp>
#include <vector>

#include "game/flow/GameState.h"
#include "game/squad/EFormationType.h"
#include "kit/core/SingletonBehaviour.h"
#include "kit/core/Subject.h"

namespace game {

class Soldier;
// A snapshot of the squad's living soldiers in child order. The pointers are valid during the
// frame in which the list was made (removed objects are freed at the end of the frame); keep
// platform::Ref<Soldier> to hold one longer.
using SoldierList = std::vector<Soldier*>;

class GameManager
    : public platform::ComponentBase<GameManager, TarskGameKit::SingletonBehaviour<GameManager>> {
public:
    static constexpr std::string_view kTypeName = "GameManager";
    static constexpr int kLevelReward = 100;

    // Authored: build DebugLevel instead of the stored level.
    bool Debug = false;
    int DebugLevel = 0;

    template <typename V>
    void VisitFields(V& v) {
        SingletonBehaviour<GameManager>::VisitFields(v);
        v("Debug", Debug);
        v("DebugLevel", DebugLevel);
    }

    game::GameState GameState() const { return gameState; }
    TarskGameKit::ISubject<game::GameState>& GameStateSubject() { return gameStateSubject; }
    TarskGameKit::ISubject<EFormationType>& FormationSubject() { return formationSubject; }
    TarskGameKit::ISubject<SoldierList>& SoldiersSubject() { return soldierSubject; }

    // Applies the formation on the squad (a value outside the five applies nothing), then
    // publishes it, whatever its value.
    void SetFormation(EFormationType formation);
    void AddSoldiers(int amount);
    void AddSoldierAtPosition(glm::vec3 localPosition);
    // Starts the squad's merge routine on this component; returns at once.
    void Merge();
    // Publishes the squad's live soldiers.
    void onSoldiersUpdate();
    // In FINAL_FIGHT with every enemy in the scene dead, completes the level.
    void CheckWin();
    void Play();
    // Stores the stored level + 1 and reloads the game scene (also when Debug is set).
    void NextLevel();
    // Reloads the game scene; stored data is untouched.
    void RetryLevel();
    void GameOver();
    // Formation SQUARE, then FINAL_RUN.
    void FinalRun();
    void FinalFight();

    bool IsGame() const { return gameState == game::GameState::GAME; }
    bool IsFinalRun() const { return gameState == game::GameState::FINAL_RUN; }
    bool IsFinalFight() const { return gameState == game::GameState::FINAL_FIGHT; }
    bool IsLevelComplete() const { return gameState == game::GameState::LEVELCOMPLETE; }
    bool IsGameover() const { return gameState == game::GameState::GAMEOVER; }

protected:
    void OnStart() override;

private:
    void LevelCompleted();
    void SetGameState(game::GameState state);

    game::GameState gameState = game::GameState::MENU;
    TarskGameKit::Subject<game::GameState> gameStateSubject{0};
    TarskGameKit::Subject<EFormationType> formationSubject{1};
    TarskGameKit::Subject<SoldierList> soldierSubject{1};
};

}  // namespace game
