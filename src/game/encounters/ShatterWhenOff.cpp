#include "game/encounters/ShatterWhenOff.h"

namespace game {

void ShatterWhenOff::OnStart() {
    // A missing reference is an authoring fault: say so now rather than at the first contact.
    platform::Collider& watched = Collider.Require();
    Target.Require();
    watched.WhenSwitchedOff(*this, [this] { Look(); });
    listening_ = true;
    Look();  // switched off already
}

void ShatterWhenOff::OnEnable() {
    // Shown again: the collider may have been switched off while this one was hidden.
    if (listening_) {
        Look();
    }
}

void ShatterWhenOff::Look() {
    if (triggered_ || !IsLive()) {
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
