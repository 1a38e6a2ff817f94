/*
 * Turns the canvases of a scene into quad batches for the interface, in the order the walk reaches
 * the elements. Build rewinds used_ and clears the seen marks, then puts a visible element's image
 * before its text. Images go straight to Add, while AddText takes glyph rectangles from Layout and
 * sends them through Add, which either extends the last batch or starts another. At the end Build
 * cuts off batches left from an earlier frame and drops layouts that no element asked for.
 */
#include "platform/render/UiDrawList.h"

#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"

namespace platform {
namespace {

// Maps a unit square centred on the origin onto the rectangle: min (10, 20) and max (30, 60) give
// a scale of 20 by 40 and a centre at (20, 40).
glm::mat4 RectModel(glm::vec2 min, glm::vec2 max) {
    glm::mat4 model(1.0f);
    model[0][0] = max.x - min.x;
    model[1][1] = max.y - min.y;
    model[3] = glm::vec4((min + max) * 0.5f, 0.0f, 1.0f);
    return model;
}

TextAlignment AlignmentOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::Left:
            return TextAlignment::Left;
        case TextAnchor::Right:
            return TextAlignment::Right;
        case TextAnchor::Center:
            break;
    }
    return TextAlignment::Center;
}

// The tint a button gives the image on its own object.
Color ButtonTint(const Button& button, bool groupInteractable) {
    if (!button.interactable || !groupInteractable) {
        return button.disabledColor;
    }
    return button.isPressed() ? button.pressedColor : button.normalColor;
}

}  // namespace

void UiDrawList::Add(std::vector<QuadBatch>& batches, bool atlas, const std::string& sprite,
                     const QuadInstance& quad) {
    // Only the last batch may grow, because joining an earlier one would change the drawing order:
    // sprites A, B, A make three batches. Atlas quads join whatever their sprite name, since they
    // share one texture.
    if (used_ > 0) {
        QuadBatch& last = batches[used_ - 1];
        if (last.atlas == atlas && (atlas || last.sprite == sprite)) {
            last.instances.push_back(quad);
            return;
        }
    }
    if (used_ == batches.size()) {
        batches.emplace_back();
    }
    QuadBatch& batch = batches[used_++];
    batch.atlas = atlas;
    batch.sprite = atlas ? std::string() : sprite;
    // Drops an earlier frame's quads but keeps the list's memory.
    batch.instances.clear();
    batch.instances.push_back(quad);
}

const TextLayout& UiDrawList::Layout(const Text& text, float size) {
    CachedLayout& cached = layouts_[&text];
    const int alignment = static_cast<int>(text.alignment);
    // A new entry has lines at 0 and so is laid out even if its other fields happen to match. The
    // size includes the canvas scale, so a change of scale lays the text out again.
    if (cached.text != text.text || cached.size != size || cached.alignment != alignment ||
        cached.layout.lines == 0) {
        cached.text = text.text;
        cached.size = size;
        cached.alignment = alignment;
        cached.layout = LayoutText(*atlas_, text.text, size, AlignmentOf(text.alignment));
    }
    cached.seen = true;
    return cached.layout;
}

void UiDrawList::AddText(std::vector<QuadBatch>& batches, const Text& text, const UiRect& rect,
                         float scale, float alpha) {
    const float size = text.fontSize * scale;
    const TextLayout& layout = Layout(text, size);
    float x = rect.center().x;
    if (text.alignment == TextAnchor::Left) {
        x = rect.min.x;
    } else if (text.alignment == TextAnchor::Right) {
        x = rect.max.x;
    }
    const glm::vec2 origin(x, rect.center().y);
    static const std::string kNone;
    auto addGlyphs = [&](glm::vec2 at, Color color) {
        for (const GlyphQuad& glyph : layout.glyphs) {
            Add(batches, true, kNone, {RectModel(at + glyph.min, at + glyph.max), glyph.uv, color});
        }
    };
    if (text.shadow.a > 0.0f) {
        Color shadow = text.shadow;
        shadow.a *= alpha;
        // y points up, so the shadow falls below the glyphs: 1.4 pixels for a size of 20. It is
        // added first so that the text covers it.
        addGlyphs(origin + glm::vec2(0.0f, -0.07f * size), shadow);
    }
    Color color = text.color;
    color.a *= alpha;
    addGlyphs(origin, color);
}

void UiDrawList::Build(Scene& scene, int width, int height, std::vector<QuadBatch>& batches) {
    used_ = 0;
    for (auto& [text, cached] : layouts_) {
        cached.seen = false;
    }
    if (UiSystem* system = scene.FindSystem<UiSystem>()) {
        for (Canvas* canvas : system->Canvases()) {
            const float scale = canvas->ScaleFactor(width, height);
            WalkCanvas(*canvas, width, height, [&](const UiNode& node) {
                if (node.group.alpha <= 0.0f) {
                    return false;
                }
                const UiParts& parts = *node.parts;
                if (const UiImage* image = parts.image) {
                    Color color = image->color;
                    if (parts.button != nullptr) {
                        color *= ButtonTint(*parts.button, node.group.interactable);
                    }
                    color.a *= node.group.alpha;
                    if (color.a > 0.0f) {
                        const glm::mat4 model = RectModel(node.rect.min, node.rect.max);
                        // Without an atlas, or for a name that is not built in, the sprite is
                        // taken as a picture of its own and shown whole; an empty name then adds
                        // nothing.
                        if (auto builtin = atlas_ ? atlas_->BuiltinSprite(image->sprite)
                                                  : std::optional<glm::vec4>()) {
                            Add(batches, true, image->sprite, {model, *builtin, color});
                        } else if (!image->sprite.empty()) {
                            Add(batches, false, image->sprite, {model, {0, 0, 1, 1}, color});
                        }
                    }
                }
                if (const Text* text = parts.text;
                    text != nullptr && atlas_ != nullptr && !text->text.empty()) {
                    AddText(batches, *text, node.rect, scale, node.group.alpha);
                }
                return true;
            });
        }
    }
    batches.resize(used_);
    // Texts that went away take their layouts with them.
    std::erase_if(layouts_, [](const auto& entry) { return !entry.second.seen; });
}

}  // namespace platform
