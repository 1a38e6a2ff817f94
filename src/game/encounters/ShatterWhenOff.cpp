#include "game/encounters/ShatterWhenOff.h"

namespace game {

void ShatterWhenOff::OnStart() {
    // A missing reference is an authoring fault: say so now rather than at the first contact.
    Collider.Require();
    Target.Require();
}

void ShatterWhenOff::OnUpdate() {
    if (triggered_) {
        return;
    }
    const platform::Collider* watched = Collider.Get();
    if (watched == nullptr || watched->IsEnabled()) {
        return;
    }
    triggered_ = true;
    if (Seconds > 0.0f) {
        StartRoutine(ShatterLater());
    } else {
        Shatter();
    }
}

void ShatterWhenOff::Shatter() {
    if (MeshDestroy* target = Target.Get()) {
        target->DestroyMesh();
    }
}

platform::Routine ShatterWhenOff::ShatterLater() {
    co_await platform::Seconds{Seconds};
    Shatter();
}

}  // namespace game
