#pragma once
// Lanes: four floats as one value of the compiler's vector extension (GCC and clang), so that
// arithmetic on matrix rows compiles to four-wide instructions (SSE natively, SIMD128 in the
// browser) where the same glm::vec4 expressions stay one float at a time. Lane for lane these
// are the same operations in the same order, so the results are the same to the bit.

#include <cstring>
#include <glm/glm.hpp>

namespace platform {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes ToLanes(const glm::vec4& v) {
    Lanes lanes;
    std::memcpy(&lanes, &v, sizeof lanes);
    return lanes;
}

inline glm::vec4 ToVec4(Lanes lanes) {
    glm::vec4 v;
    std::memcpy(&v, &lanes, sizeof v);
    return v;
}

}  // namespace platform
