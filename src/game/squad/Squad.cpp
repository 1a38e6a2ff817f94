/*
 * Runs the squad: moves its parent object forward, leads from the run to the final run and the
 * final fight, adds, removes and merges soldiers, and tells a soldier which enemy is nearest. The
 * game manager's state decides what an update does. The soldiers are the squad's children; the
 * lists drawn from them and from the enemies found are caches, filled again on request once out of
 * date. Stale flags, frame numbers, versions and pose stamps decide that, so code that changes a
 * list must also change one of these.
 */
#include "game/squad/Squad.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "game/encounters/Enemy.h"
#include "game/squad/Formation.h"
#include "game/squad/FormationType.h"
#include "game/squad/Gun.h"
#include "game/squad/Soldier.h"
#include "platform/base/WorkerPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {
namespace {

nlohmann::json Vec3Json(glm::vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

// The caches, the observer and the running state are not copied: cached references and pointers
// belong to the other squad's children, and the copy has to find its own.
Squad::Squad(const Squad& other)
    : ComponentBase(other),
      squadAmountText(other.squadAmountText),
      EnemyLayer(other.EnemyLayer),
      DetectionDistance(other.DetectionDistance),
      MaxOffset(other.MaxOffset),
      MinOffset(other.MinOffset),
      Space(other.Space),
      moveSpeed(other.moveSpeed),
      finishLayer(other.finishLayer),
      soldierTemplate(other.soldierTemplate),
      soldierBigTemplate(other.soldierBigTemplate),
      currentFormation(other.currentFormation) {
    dontDestroyOnLoad = other.dontDestroyOnLoad;
}

// ---- soldier list -------------------------------------------------------------------------

template <typename Visit>
void Squad::ForEachSoldier(Visit&& visit) const {
    // Visits in sibling order, which becomes the order of the living list. The loop walks the live
    // child list by index, so visit must not add or remove children.
    const auto& children = transform().children();
    if (childSoldiers_.size() < children.size()) {
        childSoldiers_.resize(children.size());
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        platform::Transform* child = children[i];
        Soldier* soldier = childSoldiers_[i].Get();
        // Slot i remembers the soldier last found at child i and saves the component search. With
        // children A, B, C and A gone, slot 0 still holds A while child 0 is now B; the transforms
        // differ and the slot is looked up again. A child without a Soldier leaves its slot empty
        // and is searched on each walk.
        if (soldier == nullptr || &soldier->transform() != child) {
            soldier = child->object().FindComponent<Soldier>();
            childSoldiers_[i] =
                soldier != nullptr ? platform::MakeRef(*soldier) : platform::Ref<Soldier>();
        }
        if (soldier != nullptr && soldier->CurrentHp() >= 1) {
            visit(soldier);
        }
    }
}

// Returns a copy, so a caller may kill soldiers while walking it although the squad's own list is
// then rebuilt. The pointers own nothing; code that waits must hold references instead, as Merge
// does.
SoldierList Squad::GetSoldiers() const {
    RefreshLiving();
    return soldierSightings_.targets;
}

Soldier* Squad::CreateSoldier(const platform::Ref<Soldier>& original) {
    platform::SceneObject& copy = scene().Instantiate(original->object(), &transform());
    auto* soldier = copy.FindComponent<Soldier>();
    if (soldier == nullptr) {
        return nullptr;
    }
    soldier->StartRunning(moveSpeed);
    // The index is the one at creation, so names can repeat: with three children, one leaving and
    // one joining at the end give a second Soldier_2.
    copy.SetName("Soldier_" + std::to_string(copy.transform().GetSiblingIndex()));
    return soldier;
}

void Squad::Republish() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->SetFormation(currentFormation);
        manager->onSoldiersUpdate();
    }
}

void Squad::AddSoldiers(int amount) {
    // Zero goes to the other branch, where the loop makes no turn, and still republishes. For -2
    // the loop makes two turns.
    if (amount >= 1) {
        int created = 0;
        for (int i = 0; i < amount; ++i) {
            created += CreateSoldier(soldierTemplate) != nullptr ? 1 : 0;
        }
        platform::TraceEvent("recruit", {{"who", "soldier"}, {"count", created}});
    } else {
        for (int i = 0; i < -amount; ++i) {
            // Taken again on each turn, because an explosion changes who is living and front()
            // must not be a soldier from an earlier list.
            const SoldierList list = GetSoldiers();
            if (!list.empty()) {
                list.front()->Explode(true);
            }
            if (list.size() == 1) {
                if (GameManager* manager = GameManager::Instance()) {
                    manager->GameOver();
                }
            }
        }
    }
    Republish();
}

void Squad::AddSoldierAtPosition(glm::vec3 localPosition) {
    if (Soldier* soldier = CreateSoldier(soldierTemplate)) {
        soldier->transform().SetLocalPosition(localPosition);
        platform::TraceEvent("recruit", {{"who", "soldier"}, {"count", 1}});
    }
    // Unlike Republish, this does not hand the formation to the manager again; the new soldier has
    // just been given a place of its own.
    if (GameManager* manager = GameManager::Instance()) {
        manager->onSoldiersUpdate();
    }
}

// Works over several frames: it lists the living soldiers, draws them to the squad's local origin
// for half a second, then replaces each two listed with one big soldier.
platform::Routine Squad::Merge() {
    if (mergeWaiting_) {
        co_return;  // the waiting merge holds soldiers this one would list too
    }
    // Cleared when the routine ends, also when its owner goes before the wait is over.
    struct WaitFlag {
        platform::Ref<Squad> squad;
        ~WaitFlag() {
            if (Squad* s = squad.Get()) {
                s->mergeWaiting_ = false;
            }
        }
    } flag{platform::MakeRef(*this)};
    mergeWaiting_ = true;

    // References rather than the list's pointers, because a soldier can die and be removed during
    // the wait; its entry then yields null below.
    std::vector<platform::Ref<Soldier>> soldiers;
    for (Soldier* soldier : GetSoldiers()) {
        soldiers.push_back(platform::MakeRef(*soldier));
        scene().tweens().LocalMove(soldier->transform(), glm::vec3(0.0f), 0.5f);
    }
    co_await platform::Seconds{0.5f};
    // The squad itself may have gone during the wait, and from here on its members are used.
    if (!flag.squad) {
        co_return;
    }
    mergeWaiting_ = false;

    // Counted from the list made before the wait. Five soldiers give 2 pairs: entries 0 to 3 die,
    // two big soldiers are made, and entry 4 is left as it is.
    const std::size_t pairs = soldiers.size() / 2;
    if (pairs >= 1) {
        for (std::size_t i = 0; i < 2 * pairs; ++i) {
            if (Soldier* soldier = soldiers[i].Get()) {
                soldier->InstantDeath();
            }
        }
        int created = 0;
        for (std::size_t i = 0; i < pairs; ++i) {
            created += CreateSoldier(soldierBigTemplate) != nullptr ? 1 : 0;
        }
        platform::TraceEvent("recruit", {{"who", "big"}, {"count", created}});
    }
    Republish();
}

// ---- formations ---------------------------------------------------------------------------

void Squad::ApplySquareFormation() {
    // Stored even when no soldier is living, since Republish sends this value to the manager after
    // later changes of the list.
    currentFormation = EFormationType::SQUARE;
    const SoldierList list = GetSoldiers();
    Formation::ApplyFormation(list, *FormationType::square(Formation::GetColumns(list), Space));
}

void Squad::ApplySquareLeftFormation() {
    currentFormation = EFormationType::SQUARE_LEFT;
    const SoldierList list = GetSoldiers();
    Formation::ApplyFormation(
        list, *FormationType::squareLeft(Formation::GetColumns(list), Space, MinOffset));
}

void Squad::ApplySquareRightFormation() {
    currentFormation = EFormationType::SQUARE_RIGHT;
    const SoldierList list = GetSoldiers();
    Formation::ApplyFormation(
        list, *FormationType::squareRight(Formation::GetColumns(list), Space, MaxOffset));
}

void Squad::ApplyTriangleFormation() {
    currentFormation = EFormationType::TRIANGLE;
    // The triangle is built from the number of soldiers, where the square formations take a column
    // count derived from the list.
    const SoldierList list = GetSoldiers();
    Formation::ApplyFormation(list, *FormationType::triangle(static_cast<int>(list.size()), Space));
}

void Squad::ApplySplitFormation() {
    currentFormation = EFormationType::SPLIT;
    const SoldierList list = GetSoldiers();
    Formation::ApplyFormation(
        list, *FormationType::split(static_cast<int>(list.size()), kSplitMaxRow, Space, MinOffset,
                                    MaxOffset));
}

// ---- running ------------------------------------------------------------------------------

void Squad::StartRunning() {
    // Sets only the flag and the soldiers' own running; the carrier is moved by OnUpdate, which
    // goes by the manager's state and not by this flag.
    isRunning = true;
    for (Soldier* soldier : GetSoldiers()) {
        soldier->StartRunning(moveSpeed);
    }
}

void Squad::StopRunning() {
    isRunning = false;
    for (Soldier* soldier : GetSoldiers()) {
        soldier->StopRunning();
    }
}

void Squad::OnStart() {
    // Comes before the manager test, so the trace gets its sources in a scene without a manager
    // too.
    SetTraceSources();
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The subject outlives a squad removed on its own, so the callback checks for it.
    gameStateObserver =
        manager->GameStateSubject().Subscribe([self = platform::MakeRef(*this)](GameState state) {
            if (Squad* squad = self.Get()) {
                squad->OnGameState(state);
            }
        });
    manager->SetFormation(currentFormation);
}

void Squad::OnGameState(GameState state) {
    if (state == GameState::GAME) {
        StartRunning();
    } else if (state == GameState::FINAL_RUN) {
        FinalRun();
    }
}

void Squad::OnAfterUpdate() {
    // Counted after the updates, so soldiers gained or lost during them are in the number shown.
    // Without a text the list is not refreshed here.
    if (platform::TextMesh* text = squadAmountText.Get()) {
        RefreshLiving();
        text->text = std::to_string(soldierSightings_.targets.size());
    }
}

void Squad::OnUpdate() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The order matters: the squad moves first, so the finish line and the enemies are looked for
    // around its new position.
    if (manager->IsGame()) {
        MoveForward();
        DetectFinishLine();
        FindEnemies();
    }
    // Tested without an else, so a state the manager changes at once is acted on in the same
    // update. finalPosition must be set by then, which FinalRun does when the state is announced.
    // No enemy search runs in this state; detectedEnemies keeps its last result.
    if (manager->IsFinalRun()) {
        if (transform().position().z < finalPosition.z) {
            MoveToFinish();
        } else {
            FinishPosition();
        }
    }
    if (manager->IsFinalFight()) {
        FindEnemies();
    }
}

// The squad travels by moving its parent and so keeps its own local pose. A squad at the top of
// the scene cannot move, and this throws instead of returning null.
platform::Transform& Squad::Carrier() const {
    platform::Transform* parent = transform().parent();
    if (parent == nullptr) {
        throw platform::MissingReferenceError(
            "missing reference: the squad has no parent object to carry it");
    }
    return *parent;
}

void Squad::MoveForward() {
    platform::Transform& carrier = Carrier();
    // Scaled by the frame's time, so the speed does not depend on the frame rate: 5 units a second
    // over 0.02 seconds is a step of 0.1.
    const float step = moveSpeed * scene().time().deltaTime;
    carrier.SetPosition(carrier.position() + glm::vec3(0.0f, 0.0f, 1.0f) * step);
}

void Squad::DetectFinishLine() {
    auto& physics = scene().System<platform::PhysicsWorld>();
    if (!physics.OverlapSphere(transform().position(), kFinishLineRadius, finishLayer).empty()) {
        // Used without a null test because OnUpdate, the caller, has already returned when there
        // is no manager.
        GameManager::Instance()->FinalRun();
    }
}

void Squad::FindEnemies() {
    auto& physics = scene().System<platform::PhysicsWorld>();
    const auto found = physics.OverlapSphere(transform().position(), DetectionDistance, EnemyLayer);
    // Kept as references, since an enemy may be removed before the sightings are read. Only the
    // raw result is stored here; the dead are sorted out in EnemySightings when somebody asks.
    detectedEnemies.clear();
    detectedEnemies.reserve(found.size());
    for (platform::Collider* collider : found) {
        detectedEnemies.push_back(collider->object().ref());
    }
    enemySightingsStale_ = true;
}

// Rebuilt at most once a frame unless marked stale, so an enemy that dies after the rebuild stays
// listed until the next one.
const Squad::Sightings<platform::SceneObject>& Squad::EnemySightings() {
    const long frame = scene().time().frameCount;
    if (enemySightingsStale_ || frame != enemySightingsFrame_) {
        enemySightings_.clear();
        for (const auto& entry : detectedEnemies) {
            platform::SceneObject* object = entry.Get();
            if (object == nullptr) {
                continue;  // removed
            }
            // An object without an Enemy component passes this test and counts as a living target.
            if (const Enemy* enemy = object->FindComponent<Enemy>(); enemy && enemy->IsDead()) {
                continue;
            }
            enemySightings_.add(object, object->transform().position());
        }
        enemySightings_.packed.Assign(enemySightings_.positions);
        enemySightingsFrame_ = frame;
        enemySightingsStale_ = false;
        // Tells EnemyPlacesInSquad and TargetOf that indexes into the former list no longer hold.
        ++enemySightingsVersion_;
    }
    return enemySightings_;
}

const std::vector<glm::vec3>& Squad::EnemyPlacesInSquad() {
    const auto& sightings = EnemySightings();
    const platform::Transform& squad = transform();
    const std::uint64_t poseStamp = squad.chainChangeStamp();
    // The places are local to the squad, so they go out of date when the squad's pose changes as
    // well as when the enemies do.
    if (enemyPlacesVersion_ != enemySightingsVersion_ || enemyPlacesPoseStamp_ != poseStamp) {
        enemyPlaces_.resize(sightings.positions.size());
        for (std::size_t i = 0; i < sightings.positions.size(); ++i) {
            enemyPlaces_[i] = squad.ToLocal(sightings.positions[i]);
        }
        enemyPlacesVersion_ = enemySightingsVersion_;
        enemyPlacesPoseStamp_ = poseStamp;
    }
    return enemyPlaces_;
}

void Squad::RefreshLiving() const {
    const platform::Transform& squad = transform();
    // The child list's version shows soldiers joining or leaving; the flag stands for changes that
    // the version does not show.
    if (!livingStale_ && livingChildListVersion_ == squad.childListVersion()) {
        return;
    }
    soldierSightings_.targets.clear();
    livingTransforms_.clear();
    ForEachSoldier([&](Soldier* soldier) {
        // Both lists grow together, so one index names the same soldier in each, and later in the
        // positions, stamps and picks.
        soldierSightings_.targets.push_back(soldier);
        livingTransforms_.push_back(&soldier->transform());
    });
    livingChildListVersion_ = squad.childListVersion();
    livingStale_ = false;
    ++livingVersion_;
    // The targets are new but the positions still belong to the former list; SoldierSightings must
    // run before the two are read together.
    soldierPositionsStale_ = true;
}

const Squad::Sightings<Soldier>& Squad::SoldierSightings() {
    RefreshLiving();
    const platform::Transform& squad = transform();
    const long frame = scene().time().frameCount;
    // The squad's pose changes with the carrier's run and the turn at the finish.
    const std::uint64_t poseStamp = squad.chainChangeStamp();
    // A soldier moving on its own does not cause a rebuild within the frame. Its stamp, stored
    // below, lets TargetOf notice the move.
    if (soldierPositionsStale_ || frame != soldierPositionsFrame_ ||
        poseStamp != soldierPositionsPoseStamp_) {
        // A soldier's world position is the squad's pose applied to its local position. In
        // chunks on the shared workers: transforms are only read, and each chunk writes its
        // own soldiers' entries.
        constexpr std::size_t kAhead = 16;
        constexpr std::size_t kChunk = 1024;
        auto& positions = soldierSightings_.positions;
        const std::size_t count = livingTransforms_.size();
        // Sized before the workers start, because growing a vector inside the chunks would move
        // entries that others are writing.
        positions.resize(count);
        soldierStamps_.resize(count);
        platform::SharedWorkers().ParallelFor(
            count, kChunk, [&](std::size_t /*chunk*/, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    if (i + kAhead < end) {
                        __builtin_prefetch(livingTransforms_[i + kAhead]);
                    }
                    const platform::Transform& soldier = *livingTransforms_[i];
                    positions[i] = squad.ToWorld(soldier.localPosition());
                    soldierStamps_[i] = soldier.changeStamp();
                }
            });
        PackSoldierPositions();
        soldierPositionsFrame_ = frame;
        soldierPositionsPoseStamp_ = poseStamp;
        soldierPositionsStale_ = false;
        ++soldierPositionsVersion_;
    }
    return soldierSightings_;
}

void Squad::PackSoldierPositions() {
    const auto& positions = soldierSightings_.positions;
    auto& packed = soldierSightings_.packed;
    if (positions.size() < PackedPositions::kBoxedFrom) {
        packed.Assign(positions);
        return;
    }
    // Kept in the order of a grid over the ground, so that the boxes the enemies' searches look
    // at first are tight. The order is made again when the list changes and every few frames
    // (a stale one is as right, only slower).
    if (soldierOrderVersion_ != livingVersion_ || ++soldierOrderAge_ >= kReorderAfter) {
        soldierGrid_.Make(positions, PackedPositions::kBlock * PackedPositions::kGroupBlocks);
        soldierOrder_ = soldierGrid_.order();
        // Soldiers the grid left out go at the end; without them they would be missing from the
        // packed positions and no search could find them.
        soldierOrder_.insert(soldierOrder_.end(), soldierGrid_.offGrid().begin(),
                             soldierGrid_.offGrid().end());
        soldierOrderVersion_ = livingVersion_;
        soldierOrderAge_ = 0;
    }
    // The order holds indexes into positions, so one made for another list could point past the
    // end. The version test above prevents that.
    packed.AssignInOrder(positions, soldierOrder_);
}

// Expects a refreshed living list, which TargetOf provides. Gives no index for a soldier that is
// not among the squad's living.
std::optional<std::size_t> Squad::LivingIndexOf(const Soldier& soldier) {
    // Soldiers update in the order they were made, which is their order among the squad's
    // children: each one asking is most often the one after the last, or the same one when a
    // death in between shortened the list.
    const auto& living = soldierSightings_.targets;
    // After an answer of 4 the cursor is 5. The next soldier is normally at 5; if number 4 has
    // died meanwhile, the next has moved up to 4 and is found by the second test.
    std::size_t at = askCursor_;
    if (at >= living.size() || living[at] != &soldier) {
        if (at >= 1 && at - 1 < living.size() && living[at - 1] == &soldier) {
            --at;
        } else {
            // The map is built only when both guesses miss, and at most once for each version of
            // the living list.
            if (livingIndexVersion_ != livingVersion_) {
                livingIndex_.clear();
                for (std::size_t i = 0; i < living.size(); ++i) {
                    livingIndex_.emplace(living[i], i);
                }
                livingIndexVersion_ = livingVersion_;
            }
            const auto entry = livingIndex_.find(&soldier);
            if (entry == livingIndex_.end()) {
                return std::nullopt;
            }
            at = entry->second;
        }
    }
    askCursor_ = at + 1;
    return at;
}

Squad::SharedTarget Squad::TargetOf(const Soldier& soldier) {
    // Made again only when the enemies, the living soldiers or the squad's pose changed since
    // the last soldier asked: most soldiers only compare what is at hand.
    const platform::Transform& squad = transform();
    const long frame = scene().time().frameCount;
    const std::uint64_t pose = squad.chainChangeStamp();
    // The flags and the child list are tested too, because soldiers and enemies can change between
    // two askers in one frame with the pose unmoved.
    if (picksFrame_ != frame || picksPose_ != pose || enemySightingsStale_ || livingStale_ ||
        livingChildListVersion_ != squad.childListVersion()) {
        const auto& enemies = EnemySightings();
        const auto& soldiers = SoldierSightings();
        // Called for its effect: enemyPlaces_ must match the enemy list and the pose, since the
        // picks are used as indexes into it below.
        EnemyPlacesInSquad();
        if (picksEnemyVersion_ != enemySightingsVersion_ ||
            picksSoldierVersion_ != soldierPositionsVersion_) {
            nearestForEach_.Search(enemies.packed, soldiers.positions, soldierPicks_,
                                   livingVersion_);
            picksEnemyVersion_ = enemySightingsVersion_;
            picksSoldierVersion_ = soldierPositionsVersion_;
        }
        picksFrame_ = frame;
        picksPose_ = pose;
    }
    const std::optional<std::size_t> found = LivingIndexOf(soldier);
    // Its position was taken as its own would be (the squad's pose applied to its local
    // position), unless it has moved since.
    if (!found || soldierStamps_[*found] != soldier.transform().changeStamp()) {
        return {kUnknownTarget, nullptr};
    }
    const std::int32_t pick = soldierPicks_[*found];
    // A negative pick comes with a null place. The place is local to the squad and points into
    // enemyPlaces_, so it must be read before the next rebuild.
    return {pick, pick >= 0 ? &enemyPlaces_[static_cast<std::size_t>(pick)] : nullptr};
}

void Squad::FinalRun() {
    const glm::vec3 at = transform().position();
    // Fixed once, from where the squad stands as the final run begins: from (2, 0, 100) the goal
    // is x 0.5, y 0 and z 100 plus kFinalRunDistance.
    finalPosition = glm::vec3(0.5f, at.y, at.z + kFinalRunDistance);
}

void Squad::MoveToFinish() {
    platform::Transform& carrier = Carrier();
    const glm::vec3 from = carrier.position();
    const glm::vec3 to = finalPosition - from;
    const float left = glm::length(to);
    const float step = moveSpeed * scene().time().deltaTime;
    // The last step lands exactly on the goal instead of passing it: with 0.05 left and a step of
    // 0.1, the position is set. This branch also takes a distance of zero, which the division
    // could not.
    carrier.SetPosition(left <= step ? finalPosition : from + to / left * step);
}

void Squad::FinishPosition() {
    StopRunning();
    // Only the turn about y is replaced; the other two angles are kept. The squad turns, not its
    // carrier, and the changed pose makes the soldiers' positions and picks be worked out again.
    glm::vec3 angles = transform().worldEuler();
    angles.y = 180.0f;
    transform().SetWorldEuler(angles);
    platform::TraceEvent("final_position", {{"position", Vec3Json(transform().position())}});
    GameManager::Instance()->FinalFight();
}

void Squad::SetTraceSources() {
    auto* trace = platform::Engine::Current().FindService<platform::Trace>();
    if (trace == nullptr) {
        return;
    }
    // The trace is an engine service and may call its sources after the squad is gone, so they
    // hold a reference and answer with zeros then.
    const platform::Ref<Squad> self = platform::MakeRef(*this);
    trace->SetSquadPositionSource([self] {
        const Squad* squad = self.Get();
        return squad ? squad->transform().position() : glm::vec3(0.0f);
    });
    trace->SetSoldierCountSource([self] {
        const Squad* squad = self.Get();
        return squad ? static_cast<int>(squad->GetSoldiers().size()) : 0;
    });
    // Needs no squad, as the total is kept by Gun itself.
    trace->SetBulletCountSource([] { return static_cast<long>(Gun::TotalFired()); });
    trace->SetEnemyCountSource([self] {
        const Squad* squad = self.Get();
        if (squad == nullptr) {
            return 0;
        }
        int alive = 0;
        // Counts the living enemies of the whole scene, not only those within DetectionDistance.
        for (const Enemy* enemy : squad->scene().FindComponents<Enemy>()) {
            alive += enemy->IsDead() ? 0 : 1;
        }
        return alive;
    });
}

}  // namespace game
