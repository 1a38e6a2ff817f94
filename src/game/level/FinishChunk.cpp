/*
 * Listens to the game state and, when FINAL_FIGHT arrives, has the spawner place its Amount of
 * copies one at a time.
 */
#include "game/level/FinishChunk.h"

#include "game/flow/GameManager.h"

namespace game {

void FinishChunk::OnStart() {
    gameStateObserver =
        GameManager::Require().GameStateSubject().Subscribe([this](const GameState& state) {
            if (state == GameState::FINAL_FIGHT) {
                SpawnEnemies();
            }
        });
}

void FinishChunk::OnRemove() {
    // The callback captures this, so the subscription has to end with the component. The pointer
    // is empty if OnStart never subscribed.
    if (gameStateObserver) {
        gameStateObserver->Dispose();
    }
    gameStateObserver.reset();
}

void FinishChunk::SpawnEnemies() {
    GroupSpawner& spawner = *Spawner;
    for (int i = 0; i < spawner.Amount; ++i) {
        spawner.SpreadItem();
    }
}

}  // namespace game
