#pragma once
// PhysicsSettings: the physics world's settings as a data asset. A scene's PhysicsWorld reads the
// asset at resource path "PhysicsSettings" when it is made, if the content has one:
//
//   "gravity": [0, -9.81, 0],
//   "ignoredLayerPairs": [[8, 9], [10, 10]]     layers 8 and 9 do not meet, nor 10 with itself
//
// Every other pair of layers meets.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/physics/LayerMatrix.h"
#include "platform/scene/Fields.h"

namespace platform {

class PhysicsSettings : public AssetBase<PhysicsSettings> {
public:
    static constexpr std::string_view kTypeName = "PhysicsSettings";
    static constexpr std::string_view kResourcePath = "PhysicsSettings";

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Each entry names two layers (0-31) by number.
    std::vector<glm::vec2> ignoredLayerPairs;

    template <typename V>
    void VisitFields(V& v) {
        v("gravity", gravity);
        v("ignoredLayerPairs", ignoredLayerPairs);
    }

    // The matrix these pairs describe. Throws std::invalid_argument naming the asset, the entry
    // and its value when an entry is not two whole numbers in 0-31.
    LayerMatrix ToLayerMatrix() const;
};

}  // namespace platform
