/*
 * Calls LayoutText the first time and again when the atlas or an input differs from the cached
 * one; otherwise it returns the stored layout.
 */
#include "platform/render/TextMesh.h"

namespace platform {

const TextLayout& TextMesh::Layout(const GlyphAtlas& atlas) const {
    if (cache_.atlas != &atlas || cache_.text != text || cache_.size != size ||
        cache_.alignment != alignment) {
        cache_.atlas = &atlas;
        cache_.text = text;
        cache_.size = size;
        cache_.alignment = alignment;
        cache_.layout = LayoutText(atlas, text, size, alignment);
    }
    return cache_.layout;
}

}  // namespace platform
