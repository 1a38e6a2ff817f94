#pragma once
// RoadManager: builds a level's road by laying road chunk templates end to end along +z from the
// origin, as children of its own object, and tears it down. Level i plays levelSequences[i];
// levels beyond the list play a sequence drawn at random on every build.

#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "game/level/LevelSequence.h"
#include "game/level/RoadChunk.h"
#include "kit/core/SingletonBehaviour.h"

namespace game {

class RoadManager
    : public platform::ComponentBase<RoadManager, TarskGameKit::SingletonBehaviour<RoadManager>> {
public:
    static constexpr std::string_view kTypeName = "RoadManager";

    platform::Ref<RoadChunk> initialChunk;  // the start piece (template)
    std::vector<std::shared_ptr<LevelSequence>> levelSequences;

    template <typename V>
    void VisitFields(V& v) {
        SingletonBehaviour<RoadManager>::VisitFields(v);
        v("initialChunk", initialChunk);
        v("levelSequences", levelSequences);
    }

    // Removes the old road and builds the road of `level`.
    void SpawnLevel(int level);
    // Lays the start piece and the chunks of levelSequences[currentLevel].
    void SpawnLevelSequence(int currentLevel);
    // Removes every child of the road manager (detached at once, destroyed at the end of frame).
    void ClearLevel();
    // Lays the recorded chunks again, whole lengths apart from z 0, without the start piece.
    void RetryLevel();
    glm::vec3 GetFinishLinePosition() const { return finishPos; }
    float GetFinishLineZ() const { return finishPos.z; }
    const std::vector<platform::Ref<RoadChunk>>& LevelChunks() const { return levelChunks; }

private:
    friend class RoadManagerAuthoring;
    // Appends every level sequence under "Levels" (an authoring operation).
    void LoadLevels();
    void Lay(const RoadChunk& chunk);

    platform::Ref<RoadChunk> previousChunk;
    glm::vec3 finishPos{0.0f};
    glm::vec3 spawnPos{0.0f};
    std::vector<platform::Ref<RoadChunk>> levelChunks;
};

// Authoring access to the road manager's private operations (tests and tools).
class RoadManagerAuthoring {
public:
    static void LoadLevels(RoadManager& road) { road.LoadLevels(); }
};

}  // namespace game
