// The hello-scene example of docs/engine.md, compiled and run: the test below checks that the
// page shows this very code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// hello-scene begins
#include "platform/engine/Engine.h"

// A component: moves its object forward and counts its frames.
class Walker : public platform::ComponentBase<Walker> {
public:
    static constexpr std::string_view kTypeName = "Walker";
    float speed = 2.0f;  // units per second
    int frames = 0;

protected:
    void OnStart() override { object().SetTag("Walker"); }
    void OnUpdate() override {
        ++frames;
        platform::Transform& t = transform();
        t.SetPosition(t.position() + glm::vec3(0, 0, speed * scene().time().deltaTime));
    }
};

TEST(HelloScene, OneComponentSteppedForOneSecond) {
    platform::Engine engine(7);  // the fixed 60 Hz clock and random seed 7
    platform::Scene& scene = engine.scene();
    platform::SceneObject& runner = scene.CreateObject("Runner");
    Walker& walker = runner.Add<Walker>();  // the scene owns it; we hold a reference
    platform::Ref<platform::SceneObject> ref = runner.ref();

    engine.StepSeconds(1.0);  // 60 frames
    EXPECT_EQ(walker.frames, 60);
    EXPECT_NEAR(runner.transform().position().z, 2.0f, 1e-4f);
    EXPECT_TRUE(runner.HasTag("Walker"));

    scene.Remove(runner);  // at the end of the next frame
    engine.Step();
    EXPECT_FALSE(ref.IsPresent());  // references read as absent once their target is removed
}
// hello-scene ends

namespace {

std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
    const auto from = text.find(begin);
    if (from == std::string::npos) {
        return {};
    }
    const auto start = text.find('\n', from) + 1;
    const auto to = text.find(end, start);
    if (to == std::string::npos) {
        return {};
    }
    return text.substr(start, text.rfind('\n', to) + 1 - start);
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelloScene, TheEnginePageShowsThisExample) {
    const std::string here =
        Read(std::string(SQUADRUSH_SOURCE_DIR) + "/tests/platform/engine/HelloSceneTest.cpp");
    const std::string page = Read(std::string(SQUADRUSH_SOURCE_DIR) + "/docs/engine.md");
    const std::string example = Between(here, "// hello-scene begins", "// hello-scene ends");
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(Between(page, "```cpp", "```"), example);
}

}  // namespace
