#pragma once
// Renderer: what every drawn component shares (MeshRenderer, SpriteRenderer, TextMesh): its
// material colour and the enabled flag of Component, which hides it. A list of "the renderers
// of an object" is FindComponentsInTree<Renderer>().

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace platform {

class Renderer : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    template <typename V>
    void VisitFields(V& v) {
        v("color", color);
    }
};

}  // namespace platform
