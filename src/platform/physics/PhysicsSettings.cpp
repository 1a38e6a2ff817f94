/*
 * Turns the asset's ignored layer pairs into a matrix, starting from one where every pair meets
 * and clearing one pair per entry. The first bad entry throws, so a half-filled matrix never
 * reaches the caller.
 */
#include "platform/physics/PhysicsSettings.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace platform {

namespace {

// 8.0 passes; 8.5, -1, 32 and NaN do not. Passing makes the casts to int exact and keeps Set from
// throwing.
bool IsLayer(float value) {
    return std::isfinite(value) && value == std::floor(value) && value >= 0.0f &&
           value < static_cast<float>(LayerMatrix::kLayers);
}

}  // namespace

LayerMatrix PhysicsSettings::ToLayerMatrix() const {
    LayerMatrix matrix;
    for (std::size_t i = 0; i < ignoredLayerPairs.size(); ++i) {
        const glm::vec2 pair = ignoredLayerPairs[i];
        if (!IsLayer(pair.x) || !IsLayer(pair.y)) {
            std::ostringstream message;
            message << "PhysicsSettings \"" << (resourcePath().empty() ? "?" : resourcePath())
                    << "\": ignoredLayerPairs[" << i << "] is [" << pair.x << ", " << pair.y
                    << "], not two layers 0-31";
            throw std::invalid_argument(message.str());
        }
        matrix.Set(static_cast<int>(pair.x), static_cast<int>(pair.y), false);
    }
    return matrix;
}

}  // namespace platform
