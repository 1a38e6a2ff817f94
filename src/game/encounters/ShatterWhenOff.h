#pragma once
// ShatterWhenOff: lets content break an object into pieces when something else reacts, without
// touching the rules of what reacts. It watches `Collider`, and once that is switched off (an
// obstacle that has done its part switches its collider off: a barrel blowing up, a wall
// knocked over) it calls DestroyMesh on `Target` `Seconds` later (0: at once, inside the call
// that switched it off). Once only. A collider that is removed rather than switched off, or a
// target removed in the meantime, shatters nothing.
//
// It hears of the switch from the collider rather than asking every frame (a road holds
// hundreds of these). While it is hidden or disabled it pays no heed; shown again, it looks at
// the collider once. It belongs on the collider's own object (the obstacle's): a collider
// switched off while its object is hidden tells nobody, and is seen only when this one is
// shown again. The target may be hidden, and is best a child of what the rules hide rather
// than that object itself, which the rules may still reach after the shattering has removed
// the target.

#include <string_view>

#include "game/encounters/MeshDestroy.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace game {

class ShatterWhenOff : public platform::ComponentBase<ShatterWhenOff> {
public:
    static constexpr std::string_view kTypeName = "ShatterWhenOff";

    // Authored.
    platform::Ref<platform::Collider> Collider;
    platform::Ref<MeshDestroy> Target;
    float Seconds = 0.0f;

    template <typename V>
    void VisitFields(V& v) {
        v("Collider", Collider);
        v("Target", Target);
        v("Seconds", Seconds);
    }

    // The collider has been seen switched off (the shattering is done or on its way).
    bool IsTriggered() const { return triggered_; }

protected:
    void OnStart() override;
    void OnEnable() override;

private:
    // Shatters (or starts the wait) if the collider is off and this one is live, once.
    void Look();
    void Shatter();
    platform::Routine ShatterLater();

    bool triggered_ = false;
    bool listening_ = false;  // started: the collider tells of its switch from then on
};

}  // namespace game
