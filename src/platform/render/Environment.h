#pragma once
// Environment: the light and air of a scene: a sun, sky and ground light, distance fog, the sky
// colours and an endless ground plane. A scene without one is lit by the defaults below, which
// give the bright daylight look of the game.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace platform {

struct Lighting {
    glm::vec3 sunDirection{0.35f, -1.0f, 0.45f};  // the way the light travels, world space
    Color sunColor{0.52f, 0.50f, 0.46f, 1.0f};
    Color skyLight{0.56f, 0.60f, 0.68f, 1.0f};      // ambient from above
    Color groundLight{0.40f, 0.38f, 0.36f, 1.0f};   // ambient from below
    Color skyColor{0.38f, 0.66f, 0.96f, 1.0f};      // the sky straight up
    Color horizonColor{0.80f, 0.90f, 0.98f, 1.0f};  // the sky at the horizon, also the fog
    float fogStart = 40.0f;
    float fogEnd = 140.0f;
    bool drawGround = true;
    Color groundColor{0.46f, 0.78f, 0.42f, 1.0f};
    float groundHeight = -0.05f;
};

class Environment : public ComponentBase<Environment> {
public:
    static constexpr std::string_view kTypeName = "Environment";

    Lighting lighting;

    template <typename V>
    void VisitFields(V& v) {
        v("sunDirection", lighting.sunDirection);
        v("sunColor", lighting.sunColor);
        v("skyLight", lighting.skyLight);
        v("groundLight", lighting.groundLight);
        v("skyColor", lighting.skyColor);
        v("horizonColor", lighting.horizonColor);
        v("fogStart", lighting.fogStart);
        v("fogEnd", lighting.fogEnd);
        v("drawGround", lighting.drawGround);
        v("groundColor", lighting.groundColor);
        v("groundHeight", lighting.groundHeight);
    }

    RegistrySlot registrySlot;

protected:
    void OnEnable() override { scene().System<RenderRegistry>().environments.Add(*this); }
    void OnDisable() override { scene().System<RenderRegistry>().environments.Remove(*this); }
};

}  // namespace platform
