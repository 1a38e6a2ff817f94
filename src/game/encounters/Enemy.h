#pragma once
// Enemy: a hostile unit on the road or at the finish. Soldiers aim at living enemies and their
// bullets wear the hit points down; at zero the enemy dies and asks the controller whether the
// level is won.

#include <string_view>

#include "platform/scene/Component.h"

namespace game {

class Enemy : public platform::ComponentBase<Enemy> {
public:
    static constexpr std::string_view kTypeName = "Enemy";

    int Hp = 1;

    template <typename V>
    void VisitFields(V& v) {
        v("Hp", Hp);
    }

    bool IsDead() const { return currentHp <= 0; }
    int CurrentHp() const { return currentHp; }
    // Nothing if already dead; otherwise subtracts the damage and dies at 0 or less.
    void Hit(int damage);

protected:
    void OnStart() override;

private:
    void Explode();

    int currentHp = 1;
};

}  // namespace game
