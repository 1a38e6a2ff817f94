#pragma once
// BlobShadow: a soft dark disc on the ground below the object, the cheap shadow that keeps
// characters anchored to the road. `height` is the world height of the ground it lies on.

#include <string_view>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace platform {

class BlobShadow : public ComponentBase<BlobShadow> {
public:
    static constexpr std::string_view kTypeName = "BlobShadow";

    float radius = 0.45f;
    float opacity = 0.35f;
    float height = 0.02f;

    template <typename V>
    void VisitFields(V& v) {
        v("radius", radius);
        v("opacity", opacity);
        v("height", height);
    }

    RegistrySlot registrySlot;

protected:
    void OnEnable() override { scene().System<RenderRegistry>().shadows.Add(*this); }
    void OnDisable() override { scene().System<RenderRegistry>().shadows.Remove(*this); }
};

}  // namespace platform
