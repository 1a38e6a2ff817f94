#pragma once
// Obstacle: the base of the road's hazards. It turns trigger contacts into three hooks by the
// other object's tag: "Soldier" (by default the soldier explodes from the front), "Bullet" and
// "Enemy"; other tags do nothing. Bullets also call OnBulletCollision themselves, so one bullet
// contact can reach that hook twice.

#include "platform/scene/Component.h"

namespace game {

class Soldier;

class Obstacle : public platform::Component {
public:
    virtual void OnSoldierCollision(Soldier& soldier);
    virtual void OnBulletCollision() = 0;
    virtual void OnEnemyCollision() = 0;

protected:
    void OnTriggerContact(platform::Collider& other) override;
};

}  // namespace game
