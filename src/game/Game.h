#pragma once
// The game (namespace game), by folder:
//   flow/          GameManager (the state machine), GameState, GameSettings, CacheManager,
//                  SaturatingAdd
//   level/         RoadManager, RoadChunk, LevelSequence, FinishChunk, GroupSpawner,
//                  ObjectSpawnerNoOverlap
//   squad/         Squad, Soldier, BigSoldier, formations, Gun, Bullet; the target searches
//                  (Nearest, NearestForEach, GridOrder)
//   encounters/    gates (Door, DoubleDoor; Bonus, BonusUtils), obstacles (Obstacle: Wall,
//                  CircularSaw, ExplosiveObstacle), Enemy, mesh shattering (MeshDestroy,
//                  PartMesh; ShatterAfter and ShatterWhenOff, which content uses to set it off)
//   presentation/  screens (UI), their numbers (Hud), slide input, camera follow, safe area;
//                  GameSounds (the sounds that follow the game's events), SoundEffects,
//                  SoundLoop, SoundSetting, SoundButton (the menu's sound on/off button)

namespace platform {
class ComponentRegistry;
}

namespace game {

// Registers every component and data asset of the game with the content loader.
void RegisterGameComponents(platform::ComponentRegistry& registry);

}  // namespace game
