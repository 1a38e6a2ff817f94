#pragma once
// RestPose: each bone's local pose at the moment its animator bound it, which posing builds on
// (rest rotation * clip rotation, rest position + clip offset).
//
// RestPoses: characters made from one template all have the same rest pose, so they share one
// copy of it. Posing a crowd then reads a single table that stays in the cache instead of a
// table of its own per character.

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/anim/HumanBone.h"

namespace platform {

struct RestBone {
    RestBone() = default;
    RestBone(glm::vec3 position, glm::quat rotation)
        : position(position), rotation(rotation), heldRotation(glm::normalize(rotation)) {}

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What a bone set to the rest rotation holds (a transform keeps its rotation normalised):
    // a bone that holds it already needs no write for a pose that leaves it at rest.
    glm::quat heldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // A turn that poses give the bone frame after frame (a soldier's aim), and what the bone
    // holds once turned by it, made as a transform makes it: a bone that holds it already
    // needs no write for that turn either.
    glm::quat steadyTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat steadyHeld{1.0f, 0.0f, 0.0f, 0.0f};
    void SetSteadyTurn(glm::quat turn) {
        steadyTurn = turn;
        steadyHeld = glm::normalize(rotation * turn);
    }
    friend bool operator==(const RestBone&, const RestBone&) = default;
};

using RestPose = std::array<RestBone, kHumanBoneCount>;

class RestPoses {
public:
    // How many different rest poses are remembered for sharing: a scene has a handful of rigs.
    static constexpr std::size_t kRemembered = 16;

    // A shared copy equal to `pose`: one handed out before when there is one.
    std::shared_ptr<const RestPose> Share(const RestPose& pose);

private:
    std::vector<std::shared_ptr<const RestPose>> recent_;  // the newest last
};

}  // namespace platform
