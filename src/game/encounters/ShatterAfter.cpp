#include "game/encounters/ShatterAfter.h"

namespace game {

void ShatterAfter::OnStart() {
    platform::Ref<MeshDestroy> target = Target;
    if (target.Unchecked() == nullptr) {
        target = object().FindComponentRef<MeshDestroy>();
    }
    // A target that never was is an authoring fault: say so now rather than in a few seconds.
    target.Require();
    StartRoutine(ShatterLater(std::move(target)));
}

platform::Routine ShatterAfter::ShatterLater(platform::Ref<MeshDestroy> target) {
    co_await platform::Seconds{Seconds};
    if (MeshDestroy* destroy = target.Get()) {
        destroy->DestroyMesh();
    }
}

}  // namespace game
