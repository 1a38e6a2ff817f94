#pragma once
// ShatterAfter: lets content shatter an object by time. `Seconds` after its start it calls
// DestroyMesh on `Target` (left out: the MeshDestroy of its own object). A target removed in
// the meantime is passed over.

#include <string_view>

#include "game/encounters/MeshDestroy.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace game {

class ShatterAfter : public platform::ComponentBase<ShatterAfter> {
public:
    static constexpr std::string_view kTypeName = "ShatterAfter";

    platform::Ref<MeshDestroy> Target;
    float Seconds = 0.0f;

    template <typename V>
    void VisitFields(V& v) {
        v("Target", Target);
        v("Seconds", Seconds);
    }

protected:
    void OnStart() override;

private:
    platform::Routine ShatterLater(platform::Ref<MeshDestroy> target);
};

}  // namespace game
