#pragma once
// A real engine with the fixed clock, helpers that place colliders, and a component that records
// the trigger contacts its object hears.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/engine/Engine.h"

namespace physics_test {

// Records "<other object's name>" for every contact its object hears.
class ContactLog : public platform::ComponentBase<ContactLog> {
public:
    static constexpr std::string_view kTypeName = "ContactLog";
    std::vector<std::string> heard;
    std::function<void(platform::Collider& other)> onContact;

protected:
    void OnTriggerContact(platform::Collider& other) override {
        heard.push_back(other.object().name());
        if (onContact) {
            onContact(other);
        }
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::LogCapture log;
    int sink = log.Attach(engine.log());

    PhysicsTest() { engine.log().SetConsole(false); }

    platform::PhysicsWorld& world() { return scene.System<platform::PhysicsWorld>(); }

    platform::SceneObject& Object(std::string name, glm::vec3 position,
                                  platform::Transform* parent = nullptr) {
        auto& object = scene.CreateObject(std::move(name), parent);
        object.transform().SetPosition(position);
        return object;
    }
    // A sphere collider on a new object, with a ContactLog.
    platform::Collider& Sphere(std::string name, glm::vec3 position, float radius,
                               bool trigger = false, platform::Transform* parent = nullptr) {
        auto& object = Object(std::move(name), position, parent);
        object.Add<ContactLog>();
        auto& collider = object.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Sphere);
        collider.SetRadius(radius);
        collider.SetTrigger(trigger);
        return collider;
    }
    platform::Collider& Box(std::string name, glm::vec3 position, glm::vec3 size,
                            bool trigger = false) {
        auto& object = Object(std::move(name), position);
        object.Add<ContactLog>();
        auto& collider = object.Add<platform::Collider>();
        collider.SetSize(size);
        collider.SetTrigger(trigger);
        return collider;
    }
    static std::vector<std::string>& Heard(platform::Collider& collider) {
        return collider.object().FindComponent<ContactLog>()->heard;
    }
    static std::vector<std::string> Names(const std::vector<platform::Collider*>& colliders) {
        std::vector<std::string> names;
        for (const auto* c : colliders) {
            names.push_back(c->object().name());
        }
        return names;
    }
};

}  // namespace physics_test
