#pragma once
// DoubleDoor: two bonus gates side by side, the right one on the positive-x half of the road.
// Both bonuses are authored or, with randomBonuses, drawn independently when the gates start
// (right first); texts and panel colours are set then, once. The first soldier to touch either
// gate in GAME applies the bonus of its side (x above 0 is right; 0 itself counts as left) and
// both gates go dead together.

#include <string_view>
#include <vector>

#include "game/encounters/Bonus.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Component.h"

namespace game {

class DoubleDoor : public platform::ComponentBase<DoubleDoor> {
public:
    static constexpr std::string_view kTypeName = "DoubleDoor";

    // Authored.
    bool randomBonuses = false;
    Bonus rightBonus;
    Bonus leftBonus;
    platform::Color AddColor{0.0f};
    platform::Color MinusColor{0.0f};
    std::vector<platform::Ref<platform::Collider>> doorsColliders;
    platform::Ref<platform::TextMesh> rightDoorText;
    platform::Ref<platform::TextMesh> leftDoorText;
    platform::Ref<platform::SpriteRenderer> rightDoorGradient;
    platform::Ref<platform::SpriteRenderer> leftDoorGradient;

    template <typename V>
    void VisitFields(V& v) {
        v("randomBonuses", randomBonuses);
        v("rightBonus", rightBonus);
        v("leftBonus", leftBonus);
        v("AddColor", AddColor);
        v("MinusColor", MinusColor);
        v("doorsColliders", doorsColliders);
        v("rightDoorText", rightDoorText);
        v("leftDoorText", leftDoorText);
        v("rightDoorGradient", rightDoorGradient);
        v("leftDoorGradient", leftDoorGradient);
    }

    // Applies the bonus of the side `soldierX` (world x) falls on, once.
    void AddSoldiers(float soldierX);
    // A soldier has taken one of the pair.
    bool IsTaken() const { return taken_; }

protected:
    void OnStart() override;
    void OnTriggerContact(platform::Collider& other) override;

private:
    void SetRandomBonuses();
    void ConfigureBonusTexts();
    void ConfigureBonusGradient();
    void DisableDoors();

    bool taken_ = false;
};

}  // namespace game
