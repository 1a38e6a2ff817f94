#pragma once
// VectorExt::With: a copy of a vector with some components replaced.
//
//   glm::vec3 lifted = VectorExt::With(position, std::nullopt, 1.5f);   // only y changes

#include <glm/vec3.hpp>
#include <optional>

namespace TarskGameKit {
inline namespace VectorExt {

inline glm::vec3 With(glm::vec3 vector, std::optional<float> x = std::nullopt,
                      std::optional<float> y = std::nullopt,
                      std::optional<float> z = std::nullopt) {
    return {x.value_or(vector.x), y.value_or(vector.y), z.value_or(vector.z)};
}

}  // namespace VectorExt
}  // namespace TarskGameKit
