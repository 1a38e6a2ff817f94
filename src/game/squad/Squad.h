#pragma once
// Squad: the running army. Its soldiers are the direct children of its scene object; it adds,
// removes and merges them, lays them out in formations, carries them forward in GAME by moving
// its parent (the carrier), watches for the finish line and keeps the list of enemies in range.
// After the finish line it runs on to a point 10 units further, turns to face -z and starts
// the final fight. Reached as Squad::Instance().
//
// Required arrangement: the squad object has a parent, sits at (or ahead of) its origin, and
// every direct child is a soldier. The count text is optional.

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/squad/EFormationType.h"
#include "game/squad/GridOrder.h"
#include "game/squad/Nearest.h"
#include "game/squad/NearestForEach.h"
#include "game/squad/Soldier.h"
#include "kit/core/SingletonBehaviour.h"
#include "kit/core/Subject.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"

namespace game {

class Enemy;

class Squad : public platform::ComponentBase<Squad, TarskGameKit::SingletonBehaviour<Squad>> {
public:
    static constexpr std::string_view kTypeName = "Squad";
    // Rows of the split formation.
    static constexpr int kSplitMaxRow = 10;
    // How far past the finish line the squad runs before it turns round.
    static constexpr float kFinalRunDistance = 10.0f;
    // Radius of the finish-line test around the squad object.
    static constexpr float kFinishLineRadius = 1.0f;

    template <typename T>
    using Sightings = game::Sightings<T>;

    // Authored.
    platform::Ref<platform::TextMesh> squadAmountText;
    platform::LayerMask EnemyLayer;
    float DetectionDistance = 0.0f;
    float MaxOffset = 0.0f;
    float MinOffset = 0.0f;
    float Space = 0.0f;
    float moveSpeed = 0.0f;
    platform::LayerMask finishLayer;
    platform::Ref<Soldier> soldierTemplate;
    platform::Ref<Soldier> soldierBigTemplate;
    // The formation applied on start (SQUARE unless authored otherwise).
    EFormationType currentFormation = EFormationType::SQUARE;

    template <typename V>
    void VisitFields(V& v) {
        SingletonBehaviour<Squad>::VisitFields(v);
        v("squadAmountText", squadAmountText);
        v("EnemyLayer", EnemyLayer);
        v("DetectionDistance", DetectionDistance);
        v("MaxOffset", MaxOffset);
        v("MinOffset", MinOffset);
        v("Space", Space);
        v("moveSpeed", moveSpeed);
        v("finishLayer", finishLayer);
        v("soldierTemplate", soldierTemplate);
        v("soldierBigTemplate", soldierBigTemplate);
        v("currentFormation", currentFormation);
    }

    Squad() = default;
    // A copy takes the authored fields only: no subscription, no run-time state.
    Squad(const Squad& other);

    // The living soldiers (hit points 1 or more) in child order: a snapshot, copied from the
    // list the squad keeps (made again when a soldier joins or leaves the living or the squad's
    // children change).
    SoldierList GetSoldiers() const;
    // amount > 0 creates that many small soldiers; amount <= 0 explodes -amount soldiers,
    // oldest first. Either way the formation is re-applied and the list published.
    void AddSoldiers(int amount);
    // One small soldier at a local position inside the squad; the formation is not re-applied.
    void AddSoldierAtPosition(glm::vec3 localPosition);
    // Gathers the squad, and half a second later turns each pair of listed soldiers into a big
    // soldier. A merge asked for while another is still waiting does nothing.
    platform::Routine Merge();
    bool IsMerging() const { return mergeWaiting_; }

    void ApplySquareFormation();
    void ApplySquareLeftFormation();
    void ApplySquareRightFormation();
    void ApplyTriangleFormation();
    void ApplySplitFormation();

    void StartRunning();
    void StopRunning();

    const std::vector<platform::Ref<platform::SceneObject>>& DetectedEnemies() const {
        return detectedEnemies;
    }
    // The entries of DetectedEnemies that still exist and are not dead enemies, in order, with
    // their world positions: made once a frame and shared by every soldier's search. Enemies
    // neither move nor die during the frame's updates (bullets strike in the contact step, the
    // run animation carries them in the posing step), so each soldier sees what it would see
    // by itself.
    const Sightings<platform::SceneObject>& EnemySightings();
    // EnemySightings' positions in the squad's own space (ToLocal of the squad), made again
    // when the sightings are or the squad or its carrier moves: a soldier, a child of the
    // squad, brings an enemy's position into its own space with one step instead of undoing
    // the whole chain.
    const std::vector<glm::vec3>& EnemyPlacesInSquad();
    // GetSoldiers with world positions, shared by every enemy's search the same way; the
    // positions are made again each frame and whenever the squad or its carrier moves, the
    // list whenever a soldier dies or the squad's children change (soldiers themselves move
    // only in the tween step, after the updates).
    const Sightings<Soldier>& SoldierSightings();
    // A soldier joined or left the living (soldiers call it when made and when they die).
    void OnSoldiersChanged() { livingStale_ = true; }
    // An enemy died: later searches in this frame pass over it.
    void OnEnemiesChanged() { enemySightingsStale_ = true; }

    // TargetOf's answer for a soldier the shared search does not cover (not a living child of
    // the squad, or moved since the squad last placed it): it searches by itself.
    static constexpr std::int32_t kUnknownTarget = -2;
    // The enemy a living soldier picks: its index in EnemySightings (or NearestForEach::kNone,
    // or kUnknownTarget) and its place in EnemyPlacesInSquad. Found for every living soldier
    // in one pass, the first time a soldier asks after the enemies' or the soldiers' places
    // changed; each answer is the soldier's own search's.
    struct SharedTarget {
        std::int32_t pick;
        const glm::vec3* placeInSquad;
    };
    SharedTarget TargetOf(const Soldier& soldier);

    bool IsRunning() const { return isRunning; }
    float MoveSpeed() const { return moveSpeed; }
    glm::vec3 FinalPosition() const { return finalPosition; }
    EFormationType CurrentFormation() const { return currentFormation; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    // The count text, once the frame's routines (a merge's end) have run too.
    void OnAfterUpdate() override;

private:
    void OnGameState(GameState state);
    void MoveForward();
    void DetectFinishLine();
    void FindEnemies();
    void FinalRun();
    void MoveToFinish();
    void FinishPosition();
    // A copy of `original` as the last child, started and named "Soldier_<sibling index>";
    // nullptr when the copy has no Soldier.
    Soldier* CreateSoldier(const platform::Ref<Soldier>& original);
    void Republish();
    platform::Transform& Carrier() const;
    void SetTraceSources();
    // Makes the living soldiers' list (soldierSightings_.targets, livingTransforms_) again if
    // a soldier joined or left the living or the child list changed since it was made.
    void RefreshLiving() const;
    // Packs soldierSightings_.positions for the enemies' searches.
    void PackSoldierPositions();
    // `soldier`'s index in the living list, if it is there.
    std::optional<std::size_t> LivingIndexOf(const Soldier& soldier);

    // Visits the living soldiers in child order.
    template <typename Visit>
    void ForEachSoldier(Visit&& visit) const;

    std::vector<platform::Ref<platform::SceneObject>> detectedEnemies;
    std::shared_ptr<TarskGameKit::Observer<GameState>> gameStateObserver;
    bool isRunning = false;
    glm::vec3 finalPosition{0.0f};

    bool mergeWaiting_ = false;
    // The Soldier of each child slot as last seen, so that a list needs no type search for
    // children that have not changed.
    mutable std::vector<platform::Ref<Soldier>> childSoldiers_;
    Sightings<platform::SceneObject> enemySightings_;
    long enemySightingsFrame_ = -1;
    bool enemySightingsStale_ = true;
    std::uint64_t enemySightingsVersion_ = 0;  // grows whenever the sightings are made again
    std::vector<glm::vec3> enemyPlaces_;
    std::uint64_t enemyPlacesVersion_ = 0;
    std::uint64_t enemyPlacesPoseStamp_ = 0;
    // Per-frame caches of the living soldiers and their positions, kept fresh by const calls
    // (GetSoldiers); why they are kept this way: docs/engine.md, "Layout and per-frame caches".
    mutable Sightings<Soldier> soldierSightings_;
    mutable std::vector<const platform::Transform*> livingTransforms_;
    mutable std::uint64_t livingChildListVersion_ = 0;
    mutable bool livingStale_ = true;
    long soldierPositionsFrame_ = -1;
    std::uint64_t soldierPositionsPoseStamp_ = 0;
    mutable bool soldierPositionsStale_ = true;
    std::uint64_t soldierPositionsVersion_ = 0;  // grows whenever the positions are made again
    mutable std::uint64_t livingVersion_ = 0;    // grows whenever the living list is made again
    // Where TargetOf expects the next soldier in the living list, and every soldier's place
    // there, made when one asks out of turn.
    std::size_t askCursor_ = 0;
    std::unordered_map<const Soldier*, std::size_t> livingIndex_;
    std::uint64_t livingIndexVersion_ = 0;
    // The order the soldiers' positions are packed in, and the list and age it was made for.
    static constexpr int kReorderAfter = 8;
    GridOrder soldierGrid_;
    std::vector<std::uint32_t> soldierOrder_;
    std::uint64_t soldierOrderVersion_ = 0;
    int soldierOrderAge_ = 0;
    // Each living soldier's change stamp when its position was taken.
    std::vector<std::uint64_t> soldierStamps_;
    // The living soldiers' picks (TargetOf), and the versions of the places they come from.
    NearestForEach nearestForEach_;
    std::vector<std::int32_t> soldierPicks_;
    std::uint64_t picksEnemyVersion_ = 0;
    std::uint64_t picksSoldierVersion_ = 0;
    long picksFrame_ = -1;
    std::uint64_t picksPose_ = 0;
};

}  // namespace game
