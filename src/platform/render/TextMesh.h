#pragma once
// TextMesh: text standing in the world, in the object's local xy plane and readable from the
// camera behind it (looking along +z), centred on the object vertically. `size` is the height
// of a line in world units. With faceCamera the text turns to the camera every frame. An
// outline colour with some alpha draws a rim of that colour round every glyph, which keeps
// white text readable on a light road.

#include <string>
#include <string_view>

#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace platform {

class TextMesh : public ComponentBase<TextMesh, Renderer> {
public:
    static constexpr std::string_view kTypeName = "TextMesh";

    std::string text;
    float size = 1.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool faceCamera = false;
    Color outline{0.0f, 0.0f, 0.0f, 0.0f};

    template <typename V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("text", text);
        v("size", size);
        v("alignment", alignment);
        v("faceCamera", faceCamera);
        v("outline", outline);
    }

    // The laid-out glyphs, made again only when the text, size or alignment changed.
    const TextLayout& Layout(const GlyphAtlas& atlas) const;

    RegistrySlot registrySlot;

protected:
    void OnEnable() override { scene().System<RenderRegistry>().texts.Add(*this); }
    void OnDisable() override { scene().System<RenderRegistry>().texts.Remove(*this); }

private:
    struct Cache {
        const GlyphAtlas* atlas = nullptr;
        std::string text;
        float size = 0.0f;
        TextAlignment alignment = TextAlignment::Center;
        TextLayout layout;
    };
    mutable Cache cache_;
};

}  // namespace platform
