#pragma once
// A real engine on the fixed 60 Hz clock, and characters with a built rig and an animator.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/anim/Anim.h"
#include "platform/engine/Engine.h"

namespace anim_test {

// Degrees between two orientations.
inline float AngleBetween(glm::quat a, glm::quat b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

class AnimTest : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::LogCapture log;
    int sink = log.Attach(engine.log());

    AnimTest() { engine.log().SetConsole(false); }

    struct Character {
        platform::SceneObject& object;
        platform::Animator& animator;
        platform::Transform& bone(platform::HumanBone which) const {
            return *animator.GetBoneTransform(which);
        }
    };

    // Culling by a camera 10 units behind the origin, looking at it.
    void CullByAViewOfTheOrigin() {
        const glm::mat4 view =
            glm::lookAtLH(glm::vec3(0, 2, -10), glm::vec3(0), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 200.0f);
        scene.System<platform::AnimationSystem>().SetCullingView(
            platform::ViewVolume(projection * view));
    }

    Character MakeCharacter(std::string name, platform::ClipSet set = platform::ClipSet::Soldier) {
        auto& object = scene.CreateObject(std::move(name));
        platform::HumanoidRig::Build(object);
        auto& animator = object.Add<platform::Animator>();
        animator.clipSet = set;
        return {object, animator};
    }
};

}  // namespace anim_test
