#pragma once
// Renderer: what every drawn component shares (MeshRenderer, SpriteRenderer, TextMesh): its
// material colour and the enabled flag of Component, which hides it. A list of "the renderers
// of an object" is FindComponentsInTree<Renderer>().

#include "platform/scene/CacheLine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace platform {

class Renderer : public Component {
public:
    // Starts a cache line: what building a frame reads of a renderer follows it, so a walk
    // over thousands of them reads one line of each (natively the component's bookkeeping
    // fills the first line anyway; with wasm's 32-bit pointers it would not).
    alignas(kCacheLine) Color color{1.0f, 1.0f, 1.0f, 1.0f};

    template <typename V>
    void VisitFields(V& v) {
        v("color", color);
    }
};

}  // namespace platform
