#include "game/squad/Bullet.h"

#include "game/encounters/Enemy.h"
#include "game/encounters/Obstacle.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace game {

void Bullet::OnStart() {
    scene().RemoveAfter(gameObject(), kLifetimeSeconds);
}

void Bullet::OnUpdate() {
    platform::Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (speed * scene().time().deltaTime));
}

void Bullet::OnTriggerContact(platform::Collider& other) {
    platform::SceneObject& object = other.gameObject();
    if (object.CompareTag("Enemy")) {
        if (auto* enemy = object.GetComponent<Enemy>()) {
            enemy->Hit(damage);
        }
        scene().RemoveNow(gameObject());
    } else if (object.CompareTag("Obstacle")) {
        if (auto* obstacle = object.GetComponent<Obstacle>()) {
            obstacle->OnBulletCollision();
        }
        scene().RemoveNow(gameObject());
    }
}

}  // namespace game
