#pragma once
// A real engine with the fixed clock, and a component that records its phases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace scene_test {

// Every recorder of a test appends "<name>.<phase>" to one shared journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public platform::ComponentBase<Recorder> {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    std::string label = "r";
    platform::Ref<platform::SceneObject> buddy;
    platform::Ref<Recorder> buddyRecorder;
    int updates = 0;

    template <typename V>
    void VisitFields(V& v) {
        v("label", label);
        v("buddy", buddy);
        v("buddyRecorder", buddyRecorder);
    }

protected:
    void Note(const char* phase) { Journal().push_back(label + "." + phase); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        ++updates;
        Note("update");
    }
    void OnAfterUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnRemove() override { Note("remove"); }
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() { Journal().clear(); }
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    platform::LogCapture log;
    int sink = log.Attach(engine.log());

    Recorder& Add(platform::SceneObject& object, std::string label) {
        auto r = std::make_shared<Recorder>();
        r->label = std::move(label);
        object.AttachComponent(r);
        return *r;
    }
};

}  // namespace scene_test
