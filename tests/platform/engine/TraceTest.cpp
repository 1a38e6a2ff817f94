// The trace: JSON lines with frame, game time and event; ticks, log lines and reloads.
#include "platform/engine/Trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// Emits an event from inside a frame.
class Emitter : public ComponentBase<Emitter> {
public:
    static constexpr std::string_view kTypeName = "Emitter";

protected:
    void OnUpdate() override { TraceEvent("gate", {{"bonus", "x3"}, {"amount", 14}}); }
};

std::vector<nlohmann::ordered_json> Lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

class TraceTest : public ::testing::Test {
protected:
    TraceTest() { engine.log().SetConsole(false); }
    Engine engine;
    Trace& trace = engine.Service<Trace>();
    std::ostringstream out;
};

}  // namespace

TEST_F(TraceTest, SilentUntilEnabled) {
    TraceEvent("state", {{"state", "MENU"}});
    EXPECT_FALSE(Trace::IsOn());
    trace.AfterFrame();
    engine.log().Warning("quiet");
    EXPECT_TRUE(out.str().empty());
}

TEST_F(TraceTest, EveryLineLeadsWithFrameTimeAndEventThenItsFields) {
    trace.Enable(engine, out);
    EXPECT_TRUE(Trace::IsOn());
    TraceEvent("state", {{"state", "MENU"}});  // before the first frame
    engine.scene().CreateObject("E").Add<Emitter>();
    engine.Step();
    engine.Step();
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].dump(), R"({"frame":0,"t":0.0,"event":"state","state":"MENU"})");
    // Events inside a frame carry that frame's number, counting from 1.
    EXPECT_EQ(lines[1]["frame"], 1);
    EXPECT_EQ(lines[2]["frame"], 2);
    EXPECT_DOUBLE_EQ(lines[2]["t"].get<double>(), 0.0333);
    EXPECT_EQ(lines[2]["event"], "gate");
    EXPECT_EQ(lines[2]["bonus"], "x3");
    EXPECT_EQ(lines[2]["amount"], 14);
    auto key = lines[2].begin();
    EXPECT_EQ(key.key(), "frame");
    EXPECT_EQ((++key).key(), "t");
    EXPECT_EQ((++key).key(), "event");
}

TEST_F(TraceTest, TicksOncePerSecondOfGameTimeWithTheSquadFromItsSource) {
    trace.Enable(engine, out);
    glm::vec3 squad{0.0f};
    for (int frame = 0; frame < 150; ++frame) {
        squad.z += 0.1f;
        if (frame == 100) {
            trace.SetSquadPositionSource([&] { return squad; });
            trace.SetSoldierCountSource([] { return 7; });
            trace.SetEnemyCountSource([] { return 2; });
        }
        engine.Step();
        trace.AfterFrame();
    }
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0].dump(),
        R"({"frame":60,"t":1.0,"event":"tick","enemies":0,"soldiers":0,"squad":[0.0,0.0,0.0]})");
    EXPECT_EQ(lines[1]["frame"], 120);
    EXPECT_EQ(lines[1]["t"], 2.0);
    EXPECT_EQ(lines[1]["soldiers"], 7);
    EXPECT_EQ(lines[1]["enemies"], 2);
    EXPECT_NEAR(lines[1]["squad"][2].get<double>(), 12.0, 1e-3);
}

TEST_F(TraceTest, LogLinesAndSceneLoadsBecomeEvents) {
    trace.Enable(engine, out);
    engine.SetSceneLoader([](Scene&, int) {});
    engine.log().Warning("prefs damaged");
    engine.LoadSceneNow(0);
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "log");
    EXPECT_EQ(lines[0]["level"], "warning");
    EXPECT_EQ(lines[0]["text"], "prefs damaged");
    EXPECT_EQ(lines[1]["event"], "reload");
}

TEST_F(TraceTest, ListenersHearEveryEventWithWhereItHappenedWhetherOrNotLinesAreWritten) {
    std::vector<std::string> heard;
    std::optional<glm::vec3> lastWhere;
    const int id = trace.AddListener([&](std::string_view event, const Trace::Fields& fields,
                                         const std::optional<glm::vec3>& where) {
        std::string name(event);
        if (fields.contains("who")) {
            name += ":";
            name += fields["who"].get<std::string>();
        }
        heard.push_back(name);
        lastWhere = where;
    });
    EXPECT_TRUE(Trace::IsOn());
    TraceEvent("death", {{"who", "enemy"}, {"how", "hit"}}, glm::vec3(1.0f, 0.0f, 5.0f));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "death:enemy");
    ASSERT_TRUE(lastWhere);
    EXPECT_EQ(*lastWhere, glm::vec3(1.0f, 0.0f, 5.0f));
    EXPECT_TRUE(out.str().empty());

    trace.Enable(engine, out);
    TraceEvent("gate", {{"bonus", "x3"}, {"amount", 14}});
    EXPECT_EQ(heard.back(), "gate");
    EXPECT_FALSE(lastWhere);
    TraceEvent("death", {{"who", "soldier"}, {"how", "front"}}, glm::vec3(2.0f));
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[1].contains("where"));  // the position is for listeners only
    EXPECT_EQ(lines[1].size(), 5u);

    trace.RemoveListener(id);
    TraceEvent("gate", {{"bonus", "+1"}, {"amount", 1}});
    EXPECT_EQ(heard.size(), 3u);
}
