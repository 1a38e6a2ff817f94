#pragma once
// Door: a single bonus gate across the road. Its bonus is authored or, with RandomBonus, drawn
// when the gate starts; the text and the panel's colour are set then, once. The first soldier
// to touch it in GAME applies the bonus to the squad and the gate goes dead for good (its
// collider off); contacts in other states, or from anything but a soldier, leave it live.

#include <string_view>

#include "game/encounters/Bonus.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"

namespace game {

class Door : public platform::ComponentBase<Door> {
public:
    static constexpr std::string_view kTypeName = "Door";

    // Authored.
    bool RandomBonus = false;
    game::Bonus Bonus;
    platform::Color AddColor{0.0f};
    platform::Color MinusColor{0.0f};
    platform::Ref<platform::Collider> doorCollider;
    platform::Ref<platform::TextMesh> DoorText;
    platform::Ref<platform::SpriteRenderer> DoorGradient;

    template <typename V>
    void VisitFields(V& v) {
        v("RandomBonus", RandomBonus);
        v("Bonus", Bonus);
        v("AddColor", AddColor);
        v("MinusColor", MinusColor);
        v("doorCollider", doorCollider);
        v("DoorText", DoorText);
        v("DoorGradient", DoorGradient);
    }

    // Applies the bonus once; a single gate has one bonus whatever the soldier's x.
    void AddSoldiers(float soldierX);
    // A soldier has taken the gate.
    bool IsTaken() const { return taken_; }

protected:
    void OnStart() override;
    void OnTriggerContact(platform::Collider& other) override;

private:
    void SetRandomBonus();
    void ConfigureBonusText();
    void ConfigureBonusGradient();
    void DisableDoor();

    bool taken_ = false;
};

}  // namespace game
