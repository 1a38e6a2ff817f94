#pragma once
// ViewVolume: the six planes of a camera's view (a view-projection matrix), to tell whether a
// sphere can be seen. Used to leave unseen characters unposed.

#include <array>
#include <glm/glm.hpp>

namespace platform {

class ViewVolume {
public:
    // From a matrix that maps world space to clip space with depth from -1 to 1.
    explicit ViewVolume(const glm::mat4& viewProjection);

    // False only when the whole sphere lies outside one of the planes.
    bool Touches(glm::vec3 center, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;  // inward normals (xyz) and offsets (w), normalised
};

}  // namespace platform
