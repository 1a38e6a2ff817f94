#pragma once
// SpriteRenderer: a flat picture in the object's local xy plane, facing the camera that looks
// along +z, `size` world units across, tinted by its colour. The built-in sprites are "" (plain),
// "Gradient" (opaque at the bottom, fading towards the top) and "Circle"; any other name is a
// picture from the content's sprites folder (sprites/NAME.png).

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"

namespace platform {

class SpriteRenderer : public ComponentBase<SpriteRenderer, Renderer> {
public:
    static constexpr std::string_view kTypeName = "SpriteRenderer";

    std::string sprite;
    glm::vec2 size{1.0f};

    template <typename V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("sprite", sprite);
        v("size", size);
    }

    RegistrySlot registrySlot;

protected:
    void OnEnable() override { scene().System<RenderRegistry>().sprites.Add(*this); }
    void OnDisable() override { scene().System<RenderRegistry>().sprites.Remove(*this); }
};

}  // namespace platform
