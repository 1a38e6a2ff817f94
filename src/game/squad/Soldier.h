#pragma once
// Soldier: one runner of the squad, a direct child of the squad's object. BigSoldier is the
// merged soldier that leaves a small one behind when it explodes.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

namespace game {

class Soldier : public platform::ComponentBase<Soldier> {
public:
    static constexpr std::string_view kTypeName = "Soldier";

    int Hp = 1;

    template <typename V>
    void VisitFields(V& v) {
        v("Hp", Hp);
    }

    bool IsDead() const { return currentHp <= 0; }
    int CurrentHp() const { return currentHp; }
    virtual void Explode(bool front);
    virtual void InstantDeath();
    void StartRunning(float speed);
    void StopRunning();
    void MoveTo(glm::vec3 localPosition);

protected:
    void OnCreate() override;

    int currentHp = 1;
};

class BigSoldier : public platform::ComponentBase<BigSoldier, Soldier> {
public:
    static constexpr std::string_view kTypeName = "BigSoldier";
    void Explode(bool front) override;
};

}  // namespace game
