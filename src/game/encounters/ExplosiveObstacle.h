#pragma once
// ExplosiveObstacle: a barrel. A soldier that touches it dies, and the barrel blows up; a
// bullet or an enemy touching it blows it up too and is not harmed. Blowing up hides the body
// (Mesh) and switches the collider off at once, plays the explosion, and removes the barrel's
// object 3 seconds later. There is no blast: soldiers next to it live. A second contact
// report in those 3 seconds repeats the explosion's first steps; the object is removed once.
//
// The body is a child object of its own, so that breaking it into pieces can later be put
// there without touching the rules.

#include <string_view>

#include "game/encounters/Obstacle.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Routine.h"

namespace game {

class ExplosiveObstacle : public platform::ComponentBase<ExplosiveObstacle, Obstacle> {
public:
    static constexpr std::string_view kTypeName = "ExplosiveObstacle";
    static constexpr float kRemoveAfterSeconds = 3.0f;

    // Authored.
    platform::Ref<platform::ParticleEffect> ExplosionParticle;
    platform::Ref<platform::SceneObject> Mesh;
    platform::Ref<platform::Collider> Collider;

    template <typename V>
    void VisitFields(V& v) {
        v("ExplosionParticle", ExplosionParticle);
        v("Mesh", Mesh);
        v("Collider", Collider);
    }

    void OnSoldierCollision(Soldier& soldier) override;
    void OnBulletCollision() override;
    void OnEnemyCollision() override;

    bool IsExploded() const { return exploded_; }

private:
    void Explode();
    platform::Routine DelayedDestroy();

    bool exploded_ = false;
};

}  // namespace game
