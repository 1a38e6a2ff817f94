#pragma once
// LevelSequence: one level's road chunks in road order (a data asset). GenerateLevel refills it
// at random from the resource folder "Levels/Level<levelNumber>", the finish chunk last.

#include <string_view>
#include <vector>

#include "game/level/RoadChunk.h"
#include "platform/scene/Fields.h"

namespace game {

class LevelSequence : public platform::AssetBase<LevelSequence> {
public:
    static constexpr std::string_view kTypeName = "LevelSequence";

    int levelNumber = 0;
    int chunkNumber = 10;
    std::vector<platform::Ref<RoadChunk>> chunks;  // templates

    template <typename V>
    void VisitFields(V& v) {
        v("levelNumber", levelNumber);
        v("chunkNumber", chunkNumber);
        v("chunks", chunks);
    }

    // Authoring: draws chunkNumber ordinary chunks (repeats allowed) from the folder and appends
    // the folder's finish chunk, if it has one.
    void GenerateLevel();
};

}  // namespace game
