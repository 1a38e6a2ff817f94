/*
 * Builds bullet, soldier and enemy templates in the engine's template store when the fixture is
 * constructed, and places copies of them in the scene on request. A test calls BuildSquad first,
 * because it makes the scene and sets the squad pointer that Soldiers, SoldierAt and ChildNames
 * dereference, then steps the engine so that the squad starts. EnableTrace sends trace output to
 * traceOut, and TraceLines and TraceEvents parse it back from JSON. TearDown then fails the test
 * for each error line still in the log capture.
 */
#pragma once
// The game scene of GameFixture with a playable squad: small and big soldier templates (rig,
// animator, collider, gun with muzzle and bullet, aim point, particles, a body renderer), an
// enemy template, and helpers to place soldiers and enemies and to run the clock.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/encounters/Enemy.h"
#include "game/squad/Bullet.h"
#include "game/squad/Gun.h"
#include "game/squad/Soldier.h"
#include "game/squad/Squad.h"
#include "platform/anim/Anim.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/engine/Trace.h"

namespace game_test {

// The numbers must stay distinct: BuildSquad switches off contacts by layer pair, and the squad
// and the enemies look for each other through layer masks, so a shared number would mix up
// targets.
inline constexpr int kSoldierLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kFinishLayer = 10;
inline constexpr int kBulletLayer = 12;

class SquadFixture : public GameFixture {
protected:
    SquadFixture() {
        // The bullet template has to come first, because MakeSoldierTemplate dereferences
        // bulletTemplate to give each gun its reference, and the pointer is null until this line.
        bulletTemplate = &MakeBulletTemplate();
        smallTemplate = &MakeSoldierTemplate<game::Soldier>("SmallSoldier", 1, 1.0f);
        bigTemplate = &MakeSoldierTemplate<game::BigSoldier>("BigSoldier", 2, 1.5f);
        enemyTemplate = &MakeEnemyTemplate();
    }
    // Members of a derived class are destroyed before those of its base, so the stream dies while
    // the engine in GameFixture still lives. Putting a fresh Trace in place of the enabled one
    // beforehand keeps the engine from writing to a dead stream.
    ~SquadFixture() override {
        // The trace writes to traceOut, which goes before the engine does.
        engine.InstallService(std::make_shared<platform::Trace>());
    }

    // Every phase error is logged; none is expected unless a test clears the capture.
    void TearDown() override {
        for (const auto& line : log.lines) {
            EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
        }
    }

    game::Bullet& MakeBulletTemplate() {
        auto& root = engine.templates().CreateUnbuilt("Bullet");
        root.SetTag("Bullet");
        root.SetLayer(kBulletLayer);
        auto& bullet = root.Add<game::Bullet>();
        bullet.speed = 30.0f;
        auto& collider = root.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Sphere);
        collider.SetRadius(0.1f);
        collider.SetTrigger(true);
        return bullet;
    }

    // Kind is Soldier or a type with the same fields. The scale sizes the collider and the rig
    // together, while the muzzle and aim offsets stay the same for both sizes.
    template <typename Kind>
    Kind& MakeSoldierTemplate(const std::string& name, int hp, float scale) {
        auto& store = engine.templates();
        auto& root = store.CreateUnbuilt(name);
        root.SetTag("Soldier");
        root.SetLayer(kSoldierLayer);
        auto& soldier = root.Add<Kind>();
        auto& collider = root.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Capsule);
        collider.SetRadius(0.25f * scale);
        collider.SetHeight(1.8f * scale);
        // The centre sits at half the height, so the capsule's foot stays at y 0 for any scale: at
        // 1.5 the height is 2.7 and the centre is at 1.35.
        collider.SetCenter({0.0f, 0.9f * scale, 0.0f});
        auto& animator = root.Add<platform::Animator>();
        auto& particles = root.Add<platform::ParticleEffect>();
        root.Add<platform::MeshRenderer>();
        const auto rig = platform::HumanoidRig::Build(root, scale);

        // The gun hangs from the chest bone, so the rig has to be built before this line.
        auto& gunObject = store.CreateUnbuilt("Gun", rig.bone(platform::HumanBone::Chest));
        auto& gun = gunObject.Add<game::Gun>();
        gunObject.Add<platform::MeshRenderer>();  // not one of the soldier's renderers
        // The gun's own effect, separate from the one on the root that the soldier uses as
        // ExplodeParticles.
        auto& flash = gunObject.Add<platform::ParticleEffect>();
        auto& muzzle = store.CreateUnbuilt("Muzzle", &gunObject.transform());
        muzzle.transform().SetLocalPosition({0.0f, 0.0f, 0.5f});
        gun.bulletTemplate = platform::MakeRef(*bulletTemplate);
        gun.bulletPoint = platform::MakeRef(muzzle.transform());
        gun.muzzleFlash = platform::MakeRef(flash);
        gun.timer = 0.3f;
        gun.Damage = 1;

        // A child of the root and not of a bone, so the aim point keeps its place 5 units ahead
        // whatever pose the rig takes.
        auto& look = store.CreateUnbuilt("LookAt", &root.transform());
        look.transform().SetLocalPosition({0.0f, 1.2f, 5.0f});

        soldier.Animator = platform::MakeRef(animator);
        soldier.Collider = platform::MakeRef(collider);
        soldier.Gun = platform::MakeRef(gun);
        soldier.LookAtPoint = platform::MakeRef(look.transform());
        soldier.ExplodeParticles = platform::MakeRef(particles);
        soldier.Hp = hp;
        return soldier;
    }

    game::Enemy& MakeEnemyTemplate() {
        auto& root = engine.templates().CreateUnbuilt("Enemy");
        root.SetTag("Enemy");
        root.SetLayer(kEnemyLayer);
        auto& enemy = root.Add<game::Enemy>();
        auto& collider = root.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Capsule);
        collider.SetRadius(0.4f);
        collider.SetHeight(1.8f);
        collider.SetCenter({0.0f, 0.9f, 0.0f});
        auto& animator = root.Add<platform::Animator>();
        animator.clipSet = platform::ClipSet::Enemy;
        auto& body = root.Add<platform::MeshRenderer>();
        body.color = {1.0f, 0.0f, 0.0f, 1.0f};
        auto& explosion = root.Add<platform::ParticleEffect>();
        platform::HumanoidRig::Build(root);
        enemy.Animator = platform::MakeRef(animator);
        enemy.Meshes = {platform::MakeRef<platform::Renderer>(body)};
        enemy.Explosion = platform::MakeRef(explosion);
        // Differs from the red body colour above, so a test can see that death changed the look.
        enemy.DeadMaterial = {0.2f, 0.2f, 0.2f, 1.0f};
        enemy.Hp = 3;
        enemy.Damage = 1;
        enemy.MoveSpeed = 0.0f;  // stands still unless a test lets it run
        enemy.SoldierLayer = platform::LayerMask::Of({kSoldierLayer});
        return enemy;
    }

    // The scene with `count` starting soldiers as authored children of the squad; the squad's
    // start (and its first formation) runs on the first Step.
    void BuildSquad(int count) {
        // One sequence without chunks gives the road nothing to lay beyond the start piece.
        BuildScene({MakeSequence({})});
        auto& physics = engine.scene().System<platform::PhysicsWorld>();
        // Shots start inside the block of soldiers, so without these two lines bullets could touch
        // the squad or one another. Bullets and enemies still collide.
        physics.SetLayersCollide(kBulletLayer, kSoldierLayer, false);
        physics.SetLayersCollide(kBulletLayer, kBulletLayer, false);
        squad->soldierTemplate = platform::MakeRef(*smallTemplate);
        // The type is spelled out because the field refers to a plain Soldier, while bigTemplate
        // points to a BigSoldier.
        squad->soldierBigTemplate = platform::MakeRef<game::Soldier>(*bigTemplate);
        squad->moveSpeed = 8.0f;
        squad->Space = 1.0f;
        squad->MinOffset = -3.0f;
        squad->MaxOffset = 3.0f;
        squad->DetectionDistance = 25.0f;
        squad->EnemyLayer = platform::LayerMask::Of({kEnemyLayer});
        squad->finishLayer = platform::LayerMask::Of({kFinishLayer});
        // The copies are parented before the first Step, so the squad finds them when it starts.
        // The names follow child order from Soldier_0.
        for (int i = 0; i < count; ++i) {
            auto& copy = engine.scene().Instantiate(smallTemplate->object(), &squad->transform());
            copy.SetName("Soldier_" + std::to_string(i));
        }
    }

    // Frames of 1/60 s for `seconds` of game time.
    void Run(double seconds) { engine.StepSeconds(seconds); }

    game::SoldierList Soldiers() const { return squad->GetSoldiers(); }
    // Counts children of the squad's transform. The index must exist and that child must carry a
    // Soldier, since the result is dereferenced unchecked.
    game::Soldier& SoldierAt(int index) const {
        return *squad->transform().GetChild(index).object().FindComponent<game::Soldier>();
    }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (auto* child : squad->transform().children()) {
            names.push_back(child->object().name());
        }
        return names;
    }

    game::Enemy& AddEnemy(glm::vec3 position, int hp = 3) {
        // glm::quat takes w first, so (1, 0, 0, 0) means no rotation.
        auto& copy =
            engine.scene().Instantiate(enemyTemplate->object(), position, glm::quat(1, 0, 0, 0));
        auto& enemy = *copy.FindComponent<game::Enemy>();
        enemy.Hp = hp;
        return enemy;
    }

    // Every trace line written from now on, parsed.
    std::vector<nlohmann::json> TraceLines() const {
        std::vector<nlohmann::json> lines;
        // Works on a copy of the text, so reading consumes nothing and each call starts from the
        // beginning. A test that wants just the later lines empties traceOut first. A malformed
        // line makes parse throw, which fails the test.
        std::istringstream in(traceOut.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    std::vector<nlohmann::json> TraceEvents(const std::string& event) const {
        std::vector<nlohmann::json> found;
        for (auto& line : TraceLines()) {
            // On a line without this key the lookup yields null, which matches no name, so the
            // line is skipped.
            if (line["event"] == event) {
                found.push_back(line);
            }
        }
        return found;
    }
    void EnableTrace() { engine.Service<platform::Trace>().Enable(engine, traceOut); }

    // Non-owning pointers into the engine's template store, which the constructor fills.
    game::Bullet* bulletTemplate = nullptr;
    game::Soldier* smallTemplate = nullptr;
    game::BigSoldier* bigTemplate = nullptr;
    game::Enemy* enemyTemplate = nullptr;
    std::ostringstream traceOut;
};

}  // namespace game_test
