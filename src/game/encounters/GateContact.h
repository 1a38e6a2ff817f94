#pragma once
// What both kinds of gate share: which contacts take a gate, and handing its bonus to the
// game flow controller.

namespace platform {
class Collider;
}

namespace game {

struct Bonus;

// A contact takes a gate only in GAME, with the controller present, from an object tagged
// "Soldier"; anything else leaves the gate live.
bool TakesGate(const platform::Collider& other);
// Works out the change from the squad's soldier count, reports it ("gate") and passes it to
// the controller's AddSoldiers.
void ApplyGateBonus(const Bonus& bonus);

}  // namespace game
