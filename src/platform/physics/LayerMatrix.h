#pragma once
// LayerMatrix: which pairs of layers (0-31) meet in the physics world. Symmetric; every pair
// meets until told otherwise. Pairs that do not meet never produce trigger contacts or body
// contacts (overlap queries filter by their own layer mask instead).

#include <array>
#include <cstdint>

#include "platform/scene/Fields.h"

namespace platform {

class LayerMatrix {
public:
    static constexpr int kLayers = 32;

    LayerMatrix() { rows_.fill(~0u); }

    // False for layers outside 0-31.
    bool Collide(int a, int b) const {
        return InRange(a) && InRange(b) && ((rows_[static_cast<std::size_t>(a)] >> b) & 1u);
    }
    // Throws std::out_of_range naming a layer outside 0-31.
    void Set(int a, int b, bool collide);
    // The layers that meet `layer`.
    LayerMask Row(int layer) const {
        return InRange(layer) ? LayerMask{rows_[static_cast<std::size_t>(layer)]} : LayerMask{};
    }

    friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

private:
    static bool InRange(int layer) { return layer >= 0 && layer < kLayers; }
    std::array<std::uint32_t, kLayers> rows_;
};

}  // namespace platform
