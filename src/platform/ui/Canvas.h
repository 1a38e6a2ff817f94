#pragma once
// Canvas: the root of a screen-space user interface. Everything below it is laid out in a
// portrait reference resolution that scales uniformly to the screen (the smaller of the two
// ratios, so the whole reference fits), and canvases draw and take pointer hits in their
// sorting order: a larger order lies on top.

#include <glm/glm.hpp>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

class ScreenInfo;

class Canvas : public ComponentBase<Canvas> {
public:
    static constexpr std::string_view kTypeName = "Canvas";

    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    template <typename V>
    void VisitFields(V& v) {
        v("sortingOrder", sortingOrder);
        v("referenceResolution", referenceResolution);
    }

    // Screen pixels per reference unit on a screen of width x height pixels.
    float ScaleFactor(int width, int height) const;
    float ScaleFactor(const ScreenInfo& screen) const;

protected:
    // Live canvases are known to the scene's UiSystem.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
