#pragma once
// RoadChunk: on the root of every road chunk template; its length along z (the chunk's origin
// lies in the middle of it).

#include <string_view>

#include "platform/scene/Component.h"

namespace game {

class RoadChunk : public platform::ComponentBase<RoadChunk> {
public:
    static constexpr std::string_view kTypeName = "RoadChunk";

    float length = 0.0f;
    platform::Color gizmosColor{1, 1, 1, 1};  // outline colour in editing tools

    template <typename V>
    void VisitFields(V& v) {
        v("length", length);
        v("gizmosColor", gizmosColor);
    }
};

}  // namespace game
