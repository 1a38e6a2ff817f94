/*
 * Changes one pair of layers in the matrix and keeps it symmetric by writing bit b of row a
 * together with bit a of row b.
 */
#include "platform/physics/LayerMatrix.h"

#include <stdexcept>
#include <string>

namespace platform {

void LayerMatrix::Set(int a, int b, bool collide) {
    // Both layers are checked before either row changes, so a throw leaves the matrix as it was.
    for (int layer : {a, b}) {
        if (!InRange(layer)) {
            throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0-31");
        }
    }
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (collide) {
        rows_[ua] |= 1u << b;
        rows_[ub] |= 1u << a;
    } else {
        rows_[ua] &= ~(1u << b);
        rows_[ub] &= ~(1u << a);
    }
}

}  // namespace platform
