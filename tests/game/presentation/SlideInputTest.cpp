// Slide input: press, cumulative slide and release, read only while the game runs.
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/presentation/SlideInput.h"
#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"

namespace {

// Drives a slide component with scripted pointer frames and compares the log of what it raised
// with the expected order. The fixture's three listeners append text to one shared event list, and
// each helper frame updates the pointer before stepping the engine, which is when the component
// reads it. Tests call Play on the manager first when they want the pointer heard, since a press
// made outside the running game raises nothing.
class SlideInputTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        screen.SetSize(1080, 1920);
        BuildScene({MakeSequence({})});
        slide = &engine.scene().CreateObject("Slide").Add<game::SlideInput>();
        slide->slideCoefficient = {10.0f, 4.0f};
        slide->onMouseDown.AddListener([this] { events.push_back("down"); });
        slide->onMouseDrag.AddListener([this](glm::vec2 v) {
            events.push_back("drag " + std::to_string(v.x) + " " + std::to_string(v.y));
        });
        slide->onMouseUp.AddListener([this] { events.push_back("up"); });
        engine.Step();
    }
    // One frame with the pointer as given.
    void Frame(void (platform::PointerState::*act)(glm::vec2), glm::vec2 at) {
        // Begins a new pointer frame before the action, so the press or release belongs to the
        // frame that the following step reads.
        pointer.BeginFrame();
        (pointer.*act)(at);
        engine.Step();
    }
    void Hold() {
        pointer.BeginFrame();
        engine.Step();
    }
    // Formats with std::to_string exactly as the drag listener does, so equal floats give equal
    // text: 5 becomes "5.000000" on both sides.
    static std::string Drag(float x, float y) {
        return "drag " + std::to_string(x) + " " + std::to_string(y);
    }

    // These references can use the engine in their initializers because the base fixture is
    // constructed before this class's members.
    platform::ScreenInfo& screen = engine.Service<platform::ScreenInfo>();
    platform::PointerState& pointer = engine.Service<platform::PointerState>();
    game::SlideInput* slide = nullptr;
    std::vector<std::string> events;
};

TEST_F(SlideInputTest, TheSlideIsCumulativeFromThePressAsAFractionOfTheScreen) {
    manager->Play();
    Frame(&platform::PointerState::Press, {540, 960});
    EXPECT_EQ(events, std::vector<std::string>{"down"});  // the press frame raises no slide
    Hold();                                               // held still: (0, 0)
    Frame(&platform::PointerState::Move, {1080, 960});    // half the width to the right
    Hold();                                               // the same value again
    // From the press at (540, 960), x gives (270 - 540) / 1080 * 10 = -2.5 and y gives (1440 -
    // 960) / 1920 * 4 = 1. The sum starts from the press, not from the previous frame's position.
    Frame(&platform::PointerState::Move, {270, 1440});    // left of the press, and up
    Frame(&platform::PointerState::Release, {270, 1440});
    const std::vector<std::string> expected = {"down",     Drag(0, 0),     Drag(5, 0),
                                               Drag(5, 0), Drag(-2.5f, 1), "up"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(slide->pressed());
    EXPECT_EQ(slide->moveMagnitudeX(), 0.0f);
    EXPECT_EQ(slide->moveMagnitudeY(), 0.0f);
}

TEST_F(SlideInputTest, APressBegunInTheMenuIsNeverSeen) {
    Frame(&platform::PointerState::Press, {540, 300});  // the tap on play
    manager->Play();
    Hold();
    Frame(&platform::PointerState::Release, {540, 300});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(slide->pressed());
}

// Once the final run starts, neither the move nor the release is read, so the log ends at the
// first drag and the pressed flag and the value 5 stay as they were.
TEST_F(SlideInputTest, LeavingTheGameMidSlideKeepsThePressAndItsValues) {
    manager->Play();
    Frame(&platform::PointerState::Press, {540, 960});
    Frame(&platform::PointerState::Move, {1080, 960});
    manager->FinalRun();
    Frame(&platform::PointerState::Move, {0, 0});
    Frame(&platform::PointerState::Release, {0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"down", Drag(5, 0)}));
    EXPECT_TRUE(slide->pressed());
    EXPECT_EQ(slide->moveMagnitudeX(), 5.0f);
}

TEST_F(SlideInputTest, EmptyEventsStillLetTheStateChange) {
    slide->onMouseDown.RemoveAllListeners();
    slide->onMouseDrag.RemoveAllListeners();
    slide->onMouseUp.RemoveAllListeners();
    manager->Play();
    Frame(&platform::PointerState::Press, {540, 960});
    EXPECT_TRUE(slide->pressed());
    Frame(&platform::PointerState::Move, {1080, 960});
    EXPECT_EQ(slide->moveMagnitudeX(), 5.0f);
    Frame(&platform::PointerState::Release, {1080, 960});
    EXPECT_FALSE(slide->pressed());
}

TEST_F(SlideInputTest, TheCorrectedPositionTakesTheHalvesInWholePixels) {
    // Odd sizes expose the integer halves: 1081 / 2 = 540 and 1921 / 2 = 960, so (1000, 10)
    // becomes (460, -950) with no half pixels.
    screen.SetSize(1081, 1921);
    pointer.Move({1000, 10});
    EXPECT_EQ(slide->GetCorrectedMousePosition(), glm::vec3(460, -950, 0));
}

}  // namespace
