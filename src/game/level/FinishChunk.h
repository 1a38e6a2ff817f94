#pragma once
// FinishChunk: on the root of the last road chunk. When the final fight begins it fills the arena
// behind the finish with enemies through its group spawner.

#include <memory>
#include <string_view>

#include "game/flow/GameState.h"
#include "game/level/GroupSpawner.h"
#include "kit/core/Subject.h"

namespace game {

class FinishChunk : public platform::ComponentBase<FinishChunk> {
public:
    static constexpr std::string_view kTypeName = "FinishChunk";

    platform::Ref<GroupSpawner> Spawner;

    template <typename V>
    void VisitFields(V& v) {
        v("Spawner", Spawner);
    }

protected:
    void OnStart() override;
    void OnRemove() override;

private:
    void SpawnEnemies();

    std::shared_ptr<TarskGameKit::Observer<GameState>> gameStateObserver;
};

}  // namespace game
