/*
 * Lays chunks with spawnPos as a cursor that holds the centre of the piece being laid. SpawnLevel
 * clears the old road and resets the cursor, then picks a sequence; SpawnLevelSequence moves the
 * cursor along and records each chunk after the start piece in levelChunks. RetryLevel lays that
 * record again. Lay itself never moves the cursor, so its callers must.
 */
#include "game/level/RoadManager.h"

#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"

namespace game {

void RoadManager::SpawnLevel(int level) {
    auto& engine = platform::Engine::Current();
    ClearLevel();
    levelChunks.clear();
    spawnPos = glm::vec3(0.0f);
    if (level < 0) {
        engine.log().Warning("level " + std::to_string(level) + " is negative; playing level 0");
        level = 0;
    }
    const int count = static_cast<int>(levelSequences.size());
    // With 5 sequences, level 3 plays index 3, while level 7 draws one of 0 to 4.
    const int index = level < count ? level : engine.random().Range(0, count);
    SpawnLevelSequence(index);
}

// Continues from the current spawnPos and appends to levelChunks, which is why SpawnLevel resets
// both before calling it.
void RoadManager::SpawnLevelSequence(int currentLevel) {
    const RoadChunk& start = *initialChunk;
    Lay(start);
    previousChunk = initialChunk;
    if (currentLevel < 0 || currentLevel >= static_cast<int>(levelSequences.size()) ||
        levelSequences[static_cast<std::size_t>(currentLevel)] == nullptr) {
        platform::Engine::Current().log().Error(
            object().Path() + " (RoadManager): no level sequence " + std::to_string(currentLevel) +
            " among " + std::to_string(levelSequences.size()) + "; only the start piece is laid");
        // Set here too, so that the finish does not keep the position of an earlier level.
        finishPos = spawnPos;
        return;
    }
    for (const auto& chunk : levelSequences[static_cast<std::size_t>(currentLevel)]->chunks) {
        const RoadChunk& c = *chunk;
        // Origins lie mid-chunk, so neighbours are half of each length apart. After a start piece
        // of length 10 at z 0, a chunk of length 20 goes to z 15 and covers 5 to 25, touching the
        // start piece's end.
        spawnPos.z += c.length * 0.5f + previousChunk->length * 0.5f;
        Lay(c);
        previousChunk = chunk;
        levelChunks.push_back(chunk);
    }
    // This is the centre of the last chunk, not its far edge.
    finishPos = spawnPos;
}

void RoadManager::Lay(const RoadChunk& chunk) {
    const platform::SceneObject& tmpl = chunk.object();
    scene().Instantiate(tmpl, spawnPos, glm::quat(1, 0, 0, 0), &transform());
    platform::TraceEvent("chunk",
                         {{"name", tmpl.name()}, {"z", spawnPos.z}, {"length", chunk.length}});
}

void RoadManager::ClearLevel() {
    while (transform().ChildCount() > 0) {
        platform::SceneObject& child = transform().GetChild(0).object();
        // Detaching lowers ChildCount at once; removal alone waits for the end of the frame, and
        // the loop would not end.
        child.transform().DetachFromParent();
        scene().Remove(child);
    }
}

void RoadManager::RetryLevel() {
    ClearLevel();
    spawnPos = glm::vec3(0.0f);
    for (const auto& chunk : levelChunks) {
        const RoadChunk& c = *chunk;
        Lay(c);
        spawnPos.z += c.length;
    }
}

void RoadManager::LoadLevels() {
    auto& resources = platform::Engine::Current().Service<platform::Resources>();
    // New sequences go after those already listed, so existing level numbers keep their sequence.
    for (auto& sequence : resources.LoadAll<LevelSequence>("Levels")) {
        levelSequences.push_back(std::move(sequence));
    }
}

}  // namespace game
