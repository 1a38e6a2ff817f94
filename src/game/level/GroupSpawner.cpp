/*
 * Draws a random offset for each copy, creates it from the template with the template's rotation,
 * and hangs it under Parent; an Amount of zero or less places nothing.
 */
#include "game/level/GroupSpawner.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"

namespace game {

void GroupSpawner::OnStart() {
    if (SpawnOnStart) {
        Spawn();
    }
}

void GroupSpawner::Spawn() {
    for (int i = 0; i < Amount; ++i) {
        SpreadItem();
    }
}

void GroupSpawner::SpreadItem() {
    auto& random = platform::Engine::Current().random();
    // The area is centred, so a SpawnAreaX of 6 gives x between -3 and 3.
    const float x = random.Range(SpawnAreaX * -0.5f, SpawnAreaX * 0.5f);
    const float z = random.Range(SpawnAreaZ * -0.5f, SpawnAreaZ * 0.5f);
    const platform::SceneObject& tmpl = *ObjectToSpawn;
    platform::Transform& parent = *Parent;
    platform::SceneObject& copy =
        scene().Instantiate(tmpl, glm::vec3(0.0f), tmpl.transform().rotation());
    copy.transform().SetParent(&parent, true);
    // Set after parenting, so that the offset is measured from Parent and not from the world
    // origin.
    copy.transform().SetLocalPosition({x, 0.0f, z});
    platform::TraceEvent("spawn", {{"name", copy.name()},
                                   {"position",
                                    {copy.transform().position().x, copy.transform().position().y,
                                     copy.transform().position().z}}});
}

}  // namespace game
