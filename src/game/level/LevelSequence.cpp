/*
 * Loads the folder's templates, tells the finish chunk from the ordinary ones by its FinishChunk
 * component, and fills chunks by random draws. The old list is cleared first, so a failed call
 * leaves it empty.
 */
#include "game/level/LevelSequence.h"

#include "game/level/FinishChunk.h"
#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"

namespace game {

void LevelSequence::GenerateLevel() {
    auto& engine = platform::Engine::Current();
    chunks.clear();
    const std::string folder = "Levels/Level" + std::to_string(levelNumber);
    std::vector<platform::Ref<RoadChunk>> loaded;
    for (platform::SceneObject* root :
         engine.Service<platform::Resources>().LoadAllTemplates(folder)) {
        // Templates without a RoadChunk on them are skipped.
        if (auto chunk = root->FindComponentRef<RoadChunk>()) {
            loaded.push_back(chunk);
        }
    }
    auto isFinish = [](const platform::Ref<RoadChunk>& c) {
        return c->object().FindComponent<FinishChunk>() != nullptr;
    };
    platform::Ref<RoadChunk> finish;
    // If several finish chunks are loaded, the last one is kept.
    for (const auto& chunk : loaded) {
        if (isFinish(chunk)) {
            finish = chunk;
        }
    }
    const bool anyOrdinary =
        std::any_of(loaded.begin(), loaded.end(), [&](const auto& c) { return !isFinish(c); });
    if (!anyOrdinary) {
        // Drawing again until a non-finish chunk comes up would never end.
        engine.log().Error("GenerateLevel: the folder " + folder +
                           " holds no ordinary road chunk; the sequence is left empty");
        return;
    }
    const int count = static_cast<int>(loaded.size());
    for (int i = 0; i < chunkNumber; ++i) {
        platform::Ref<RoadChunk> drawn;
        // Redrawing on a finish chunk keeps the odds equal among the ordinary ones: with three
        // ordinary chunks and one finish chunk, each ordinary one comes up a third of the time.
        do {
            drawn = loaded[static_cast<std::size_t>(engine.random().Range(0, count))];
        } while (isFinish(drawn));
        chunks.push_back(drawn);
    }
    // The finish chunk comes on top of chunkNumber, so 10 draws give 11 entries.
    if (finish) {
        chunks.push_back(finish);
    }
    engine.log().Info("Level Generated!");
}

}  // namespace game
