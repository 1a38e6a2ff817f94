#pragma once
// GroupSpawner: places Amount copies of a template at random points of a SpawnAreaX by SpawnAreaZ
// rectangle centred on Parent's origin, on start (SpawnOnStart) and on every Spawn().

#include <string_view>

#include "platform/scene/Component.h"

namespace game {

class GroupSpawner : public platform::ComponentBase<GroupSpawner> {
public:
    static constexpr std::string_view kTypeName = "GroupSpawner";

    platform::Ref<platform::SceneObject> ObjectToSpawn;  // template
    int Amount = 0;
    platform::Ref<platform::Transform> Parent;
    float SpawnAreaX = 0.0f;
    float SpawnAreaZ = 0.0f;
    bool SpawnOnStart = true;
    platform::Color gizmosColor{1, 0, 0, 1};  // outline colour in editing tools

    template <typename V>
    void VisitFields(V& v) {
        v("ObjectToSpawn", ObjectToSpawn);
        v("Amount", Amount);
        v("Parent", Parent);
        v("SpawnAreaX", SpawnAreaX);
        v("SpawnAreaZ", SpawnAreaZ);
        v("SpawnOnStart", SpawnOnStart);
        v("gizmosColor", gizmosColor);
    }

    // One group: Amount copies.
    void Spawn();

protected:
    void OnStart() override;

private:
    friend class FinishChunk;
    // One copy at a random point of the rectangle.
    void SpreadItem();
};

}  // namespace game
