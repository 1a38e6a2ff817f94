#pragma once
// Internal: whether a transform's parent chain has changed since a given change stamp.

#include <cstdint>

#include "platform/scene/Transform.h"

namespace platform::detail {

// The newest change stamp on the chain from `transform` to its root.
inline std::uint64_t ChainStamp(const Transform& transform) {
    std::uint64_t stamp = 0;
    for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
        stamp = stamp > t->changeStamp() ? stamp : t->changeStamp();
    }
    return stamp;
}

}  // namespace platform::detail
