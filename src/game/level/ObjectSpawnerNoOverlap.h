#pragma once
// ObjectSpawnerNoOverlap: on start places one item, picked at random, at its own spot — unless a
// collider on spawnedObjectLayer already occupies the cube around that spot.

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace game {

class ObjectSpawnerNoOverlap : public platform::ComponentBase<ObjectSpawnerNoOverlap> {
public:
    static constexpr std::string_view kTypeName = "ObjectSpawnerNoOverlap";

    std::vector<platform::Ref<platform::SceneObject>> itemsToPickFrom;  // templates
    float overlapTestBoxSize = 1.0f;  // half the side of the cube that must be free
    platform::LayerMask spawnedObjectLayer;

    template <typename V>
    void VisitFields(V& v) {
        v("itemsToPickFrom", itemsToPickFrom);
        v("overlapTestBoxSize", overlapTestBoxSize);
        v("spawnedObjectLayer", spawnedObjectLayer);
    }

protected:
    void OnStart() override { PositionRaycast(); }

private:
    void PositionRaycast();
    void Spawn(glm::vec3 positionToSpawn, glm::quat rotationToSpawn);
};

}  // namespace game
