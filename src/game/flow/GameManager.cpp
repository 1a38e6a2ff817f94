/*
 * Turns calls from the rest of the game into one stored state and three published values. State
 * changes pass through SetGameState, which stores the new value before submitting it, so an
 * observer that asks IsFinalFight() gets the new answer. Squad work goes to the Squad singleton,
 * and onSoldiersUpdate publishes the list it returns. A level ends with a scene reload, so
 * anything that must outlive it goes through CacheManager first and is read back in OnStart.
 */
#include "game/flow/GameManager.h"

#include "game/encounters/Enemy.h"
#include "game/flow/CacheManager.h"
#include "game/flow/SaturatingAdd.h"
#include "game/level/RoadManager.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"

namespace game {
namespace {

// The game scene's build index.
constexpr int kGameScene = 0;

}  // namespace

void GameManager::OnStart() {
    const int level = Debug ? DebugLevel : CacheManager::GetLevel();
    RoadManager::Require().SpawnLevel(level);
    onSoldiersUpdate();
}

void GameManager::SetFormation(EFormationType formation) {
    Squad& squad = Squad::Require();
    switch (formation) {
        case EFormationType::SQUARE:
            squad.ApplySquareFormation();
            break;
        case EFormationType::SQUARE_LEFT:
            squad.ApplySquareLeftFormation();
            break;
        case EFormationType::SQUARE_RIGHT:
            squad.ApplySquareRightFormation();
            break;
        case EFormationType::TRIANGLE:
            squad.ApplyTriangleFormation();
            break;
        case EFormationType::SPLIT:
            squad.ApplySplitFormation();
            break;
    }
    // A value outside the enum has no name, so the trace then carries its number instead.
    const auto name = platform::EnumName(formation);
    platform::TraceEvent("formation",
                         {{"formation", name ? nlohmann::json(std::string(*name))
                                             : nlohmann::json(static_cast<int>(formation))}});
    // Published last, so the squad has been told its new formation before observers hear of it.
    formationSubject.Submit(formation);
}

void GameManager::AddSoldiers(int amount) {
    Squad::Require().AddSoldiers(amount);
}

void GameManager::AddSoldierAtPosition(glm::vec3 localPosition) {
    Squad::Require().AddSoldierAtPosition(localPosition);
}

void GameManager::Merge() {
    StartRoutine(Squad::Require().Merge());
}

void GameManager::onSoldiersUpdate() {
    SoldierList soldiers = Squad::Require().GetSoldiers();
    // Big soldiers are told apart by their dynamic type and the rest count as small: 12 soldiers
    // with 2 big ones trace as count 12, small 10, big 2.
    const int big =
        static_cast<int>(std::count_if(soldiers.begin(), soldiers.end(), [](Soldier* s) {
            return dynamic_cast<BigSoldier*>(s) != nullptr;
        }));
    // Must be read before the list is moved into the subject below.
    const int count = static_cast<int>(soldiers.size());
    platform::TraceEvent("soldiers", {{"count", count}, {"small", count - big}, {"big", big}});
    soldierSubject.Submit(std::move(soldiers));
}

// The state check also keeps the reward to one payment: LevelCompleted leaves FINAL_FIGHT, so a
// later call returns at once. With no Enemy in the scene the loop never clears allDead, which
// counts as a win.
void GameManager::CheckWin() {
    if (gameState != game::GameState::FINAL_FIGHT) {
        return;
    }
    bool allDead = true;
    for (Enemy* enemy : scene().FindComponents<Enemy>()) {
        allDead = allDead && enemy->IsDead();
        if (!allDead) {
            break;
        }
    }
    if (allDead) {
        LevelCompleted();
    }
}

void GameManager::Play() {
    SetGameState(game::GameState::GAME);
}

void GameManager::NextLevel() {
    // The level must be stored before the reload, because the new scene's OnStart reads it to
    // choose the road. At the largest int it stays there.
    CacheManager::SaveLevel(SaturatingAdd(CacheManager::GetLevel(), 1));
    platform::Engine::Current().LoadScene(kGameScene);
}

void GameManager::RetryLevel() {
    platform::Engine::Current().LoadScene(kGameScene);
}

void GameManager::GameOver() {
    SetGameState(game::GameState::GAMEOVER);
}

void GameManager::FinalRun() {
    // The square is applied and published while the state is still the old one; FINAL_RUN follows.
    SetFormation(EFormationType::SQUARE);
    SetGameState(game::GameState::FINAL_RUN);
}

void GameManager::FinalFight() {
    SetGameState(game::GameState::FINAL_FIGHT);
}

void GameManager::LevelCompleted() {
    // LEVELCOMPLETE goes out before the new coin total is stored and published. A stored 250
    // becomes 350, and a total near the int limit stops there.
    SetGameState(game::GameState::LEVELCOMPLETE);
    CacheManager::SaveCoins(SaturatingAdd(CacheManager::GetCoins(), kLevelReward));
}

// Precondition: state is one of the named enumerators, because the trace dereferences its name
// directly.
void GameManager::SetGameState(game::GameState state) {
    gameState = state;
    platform::TraceEvent("state", {{"state", std::string(*platform::EnumName(state))}});
    gameStateSubject.Submit(state);
}

}  // namespace game
