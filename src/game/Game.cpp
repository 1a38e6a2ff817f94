/*
 * Lists the game's components and data assets for the registry by type, each with one call. The
 * calls pass no names or fields, because classes such as Door carry their own kTypeName and
 * VisitFields. A new type needs its header above and a call here.
 */
#include "game/Game.h"

#include "game/encounters/CircularSaw.h"
#include "game/encounters/Door.h"
#include "game/encounters/DoubleDoor.h"
#include "game/encounters/Enemy.h"
#include "game/encounters/ExplosiveObstacle.h"
#include "game/encounters/Wall.h"
#include "game/encounters/MeshDestroy.h"
#include "game/encounters/ShatterAfter.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/level/FinishChunk.h"
#include "game/level/GroupSpawner.h"
#include "game/level/LevelSequence.h"
#include "game/level/ObjectSpawnerNoOverlap.h"
#include "game/level/RoadChunk.h"
#include "game/level/RoadManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/Hud.h"
#include "game/presentation/SafeArea.h"
#include "game/presentation/SlideInput.h"
#include "game/presentation/SoundButton.h"
#include "game/presentation/UI.h"
#include "game/presentation/SoundLoop.h"
#include "game/squad/Bullet.h"
#include "game/squad/Gun.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/content/ComponentRegistry.h"

namespace game {

void RegisterGameComponents(platform::ComponentRegistry& registry) {
    registry.Register<GameManager>();
    // GameSettings is data rather than a component, so it goes through RegisterAsset, as
    // LevelSequence does below.
    registry.RegisterAsset<GameSettings>();
    registry.Register<RoadManager>();
    registry.Register<CameraManager>();
    registry.Register<UI>();
    registry.Register<SlideInput>();
    registry.Register<SafeArea>();
    registry.Register<Hud>();
    registry.Register<SoundLoop>();
    registry.Register<SoundButton>();
    registry.Register<RoadChunk>();
    registry.RegisterAsset<LevelSequence>();
    registry.Register<FinishChunk>();
    registry.Register<GroupSpawner>();
    registry.Register<ObjectSpawnerNoOverlap>();
    registry.Register<Squad>();
    registry.Register<Soldier>();
    registry.Register<BigSoldier>();
    registry.Register<Gun>();
    registry.Register<Bullet>();
    registry.Register<Enemy>();
    registry.Register<Door>();
    // Not a kind of Door: the two classes share no base of the game's own, so each needs its call.
    registry.Register<DoubleDoor>();
    // This and the next two are the obstacles. Their common base, Obstacle, gets no call, since
    // only the concrete kinds are registered.
    registry.Register<Wall>();
    registry.Register<CircularSaw>();
    registry.Register<ExplosiveObstacle>();
    registry.Register<MeshDestroy>();
    registry.Register<ShatterAfter>();
}

}  // namespace game
