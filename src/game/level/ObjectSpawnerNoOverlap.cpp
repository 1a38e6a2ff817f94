/*
 * Tests the spot for colliders first, and only when none is found picks a template and creates it
 * there as a child of this object.
 */
#include "game/level/ObjectSpawnerNoOverlap.h"

#include <array>
#include <stdexcept>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"

namespace game {

void ObjectSpawnerNoOverlap::PositionRaycast() {
    auto& log = platform::Engine::Current().log();
    // One slot is enough, since a single collider already blocks the spot; it is read only when
    // the count is not zero.
    std::array<platform::Collider*, 1> found{};
    // These are half extents: a size of 1 tests a cube with sides of 2.
    const glm::vec3 half(overlapTestBoxSize);
    const int count = scene().System<platform::PhysicsWorld>().OverlapBox(
        transform().position(), half, transform().rotation(), found, spawnedObjectLayer);
    log.Info("number of colliders found " + std::to_string(count));
    if (count != 0) {
        log.Info("name of collider 0 found " + found[0]->object().name());
        return;
    }
    Spawn(transform().position(), transform().rotation());
}

void ObjectSpawnerNoOverlap::Spawn(glm::vec3 positionToSpawn, glm::quat rotationToSpawn) {
    // An empty list has no valid index to draw, so it throws before the draw. This is reached only
    // when the spot is free.
    if (itemsToPickFrom.empty()) {
        throw std::out_of_range(object().Path() + ": no item to pick from");
    }
    const int index =
        platform::Engine::Current().random().Range(0, static_cast<int>(itemsToPickFrom.size()));
    const platform::SceneObject& item = *itemsToPickFrom[static_cast<std::size_t>(index)];
    auto& copy = scene().Instantiate(item, positionToSpawn, rotationToSpawn);
    copy.transform().SetParent(&transform(), true);
}

}  // namespace game
