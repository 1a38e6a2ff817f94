/*
 * Draws uniform numbers from one engine; an empty range returns min without advancing it.
 */
#include "platform/base/Random.h"

#include <cmath>
#include <limits>

namespace platform {

float Random::Range(float min, float max) {
    if (!(min < max)) {
        return min;
    }
    // The distribution leaves out its upper bound, so the next float above max is passed.
    std::uniform_real_distribution<float> dist(
        min, std::nextafter(max, std::numeric_limits<float>::max()));
    float value = dist(engine_);
    return value > max ? max : value;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(engine_);
}

}  // namespace platform
