#pragma once
// UiDrawList: the user interface's part of a frame. Walks the scene's canvases in sorting order
// and their elements in tree order, and turns images and texts into quads in screen pixels
// (y up, origin at the lower-left), in the order they are drawn. Consecutive quads from one
// texture share a batch: the glyph atlas serves texts and the built-in shapes, every other
// sprite is a picture of its own. Hidden branches (alpha 0, switched off) add nothing.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Scene.h"

namespace platform {

class Text;

class UiDrawList {
public:
    // Texts and built-in shapes need the atlas; without one they are left out.
    explicit UiDrawList(const GlyphAtlas* atlas = nullptr) : atlas_(atlas) {}

    // Fills `batches` (reusing their storage) with the user interface of `scene` for a screen
    // of width x height pixels.
    void Build(Scene& scene, int width, int height, std::vector<QuadBatch>& batches);

private:
    void Add(std::vector<QuadBatch>& batches, bool atlas, const std::string& sprite,
             const QuadInstance& quad);
    void AddText(std::vector<QuadBatch>& batches, const Text& text, const struct UiRect& rect,
                 float scale, float alpha);
    const TextLayout& Layout(const Text& text, float size);

    const GlyphAtlas* atlas_;
    std::size_t used_ = 0;
    struct CachedLayout {
        std::string text;
        float size = 0.0f;
        int alignment = 0;
        TextLayout layout;
        bool seen = false;
    };
    std::unordered_map<const Text*, CachedLayout> layouts_;
};

}  // namespace platform
