#pragma once
// Squad: the running army. Its soldiers are the direct children of its scene object; it adds,
// removes and merges them, lays them out in formations, carries them forward in GAME, watches
// for the finish line and keeps the list of enemies in range. Reached as Squad::Instance().

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "game/flow/GameManager.h"
#include "kit/core/SingletonBehaviour.h"
#include "platform/runtime/Routine.h"

namespace game {

class Squad : public platform::ComponentBase<Squad, TarskGameKit::SingletonBehaviour<Squad>> {
public:
    static constexpr std::string_view kTypeName = "Squad";

    float moveSpeed = 0.0f;

    template <typename V>
    void VisitFields(V& v) {
        SingletonBehaviour<Squad>::VisitFields(v);
        v("moveSpeed", moveSpeed);
    }

    // The living soldiers in child order: a fresh snapshot.
    SoldierList GetSoldiers() const;
    void AddSoldiers(int amount);
    void AddSoldierAtPosition(glm::vec3 localPosition);
    platform::Routine Merge();
    void ApplySquareFormation();
    void ApplySquareLeftFormation();
    void ApplySquareRightFormation();
    void ApplyTriangleFormation();
    void ApplySplitFormation();
    float MoveSpeed() const { return moveSpeed; }
};

}  // namespace game
