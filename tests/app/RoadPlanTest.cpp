// The autopilot's predictions: what passing a gate, a wall, a saw or a barrel in a formation
// leaves of the squad, and the choices it draws from them.
#include "app/RoadPlan.h"

#include <gtest/gtest.h>

using app::Choice;
using app::RoadFeature;
using app::SquadList;
using game::EFormationType;

namespace {

app::SquadShape Shape() {
    app::SquadShape shape;
    shape.space = 0.9f;
    shape.minOffset = -3.0f;
    shape.maxOffset = 3.0f;
    shape.speed = 8.0f;
    return shape;
}

RoadFeature Gate(std::function<int(int)> change, float z = 20.0f) {
    RoadFeature gate;
    gate.kind = RoadFeature::Kind::Gate;
    gate.z = z;
    gate.gates.push_back({{-5.0f, 5.0f}, std::move(change), false});
    return gate;
}

// A pair: the left gate's change, the right gate's change.
RoadFeature Pair(std::function<int(int)> left, std::function<int(int)> right, float z = 20.0f) {
    RoadFeature pair = Gate(std::move(left), z);
    pair.pair = true;
    pair.gates[0].span = {-5.0f, 0.0f};
    pair.gates.push_back({{0.0f, 5.0f}, std::move(right), true});
    return pair;
}

RoadFeature Wall(float min, float max, float z = 20.0f) {
    RoadFeature wall;
    wall.kind = RoadFeature::Kind::Wall;
    wall.z = z;
    wall.span = {min, max};
    return wall;
}

auto Add(int v) {
    return [v](int) { return v; };
}
auto Times(int v) {
    return [v](int n) { return n * v - n; };
}

SquadList Small(int n) {
    return SquadList(static_cast<std::size_t>(n), false);
}

}  // namespace

TEST(RoadPlan, APairGivesTheBonusOfTheSideTheFrontSoldierIsOn) {
    const RoadFeature pair = Pair(Add(10), Times(3));
    struct Case {
        EFormationType formation;
        std::size_t count;
    };
    // 8 soldiers: the right block is multiplied, the left one gains ten.
    for (const Case& c :
         {Case{EFormationType::SQUARE_RIGHT, 24}, Case{EFormationType::SQUARE_LEFT, 18}}) {
        SCOPED_TRACE(static_cast<int>(c.formation));
        EXPECT_EQ(app::Pass(pair, Small(8), c.formation, Shape(), 0.0f).size(), c.count);
    }
    // The triangle's tip runs at x 0, which counts as left.
    EXPECT_EQ(app::Pass(pair, Small(6), EFormationType::TRIANGLE, Shape(), 0.0f).size(), 16u);
    // A split reaches both gates in the same frame: the worse is counted on.
    EXPECT_EQ(app::Pass(pair, Small(8), EFormationType::SPLIT, Shape(), 0.0f).size(), 18u);
}

TEST(RoadPlan, RemovalsTakeTheOldestFirstAndABigSoldierLeavesASmallOne) {
    const RoadFeature minus = Gate(Add(-2));
    const SquadList after =
        app::Pass(minus, {true, false, false}, EFormationType::SQUARE, Shape(), 0.0f);
    // The big one goes and leaves a small one at the end; the second removal takes a small one.
    EXPECT_EQ(after, (SquadList{false, false}));
    EXPECT_TRUE(app::Pass(Gate(Add(-40)), Small(7), EFormationType::SQUARE, Shape(), 0.0f).empty());
}

TEST(RoadPlan, AWallKillsTheSmallSoldiersThatReachItBeforeABigOne) {
    // Across the road: without big soldiers everyone dies.
    EXPECT_TRUE(app::Pass(Wall(-5, 5), Small(9), EFormationType::SQUARE, Shape(), 0.0f).empty());
    // Merged, the big soldiers lead and the wall falls; the odd small one walks behind them.
    const SquadList merged = app::Merged(Small(9));
    EXPECT_EQ(merged, (SquadList{false, true, true, true, true}));
    EXPECT_EQ(app::Pass(Wall(-5, 5), merged, EFormationType::SQUARE, Shape(), 0.0f), merged);
    // Half the road: the block on the other side passes untouched.
    EXPECT_EQ(app::Pass(Wall(-5, 0), Small(9), EFormationType::SQUARE_RIGHT, Shape(), 0.0f).size(),
              9u);
    EXPECT_TRUE(
        app::Pass(Wall(-5, 0), Small(9), EFormationType::SQUARE_LEFT, Shape(), 0.0f).empty());
}

TEST(RoadPlan, ASawKillsWhoeverItMeetsOnItsSweep) {
    RoadFeature saw;
    saw.kind = RoadFeature::Kind::Saw;
    saw.z = 16.0f;  // two seconds ahead of the squad's centre
    saw.depth = 0.4f;
    // At -3.5 heading right: 7 units in 2 s, so it stands at +3.5 when the squad arrives.
    saw.saw = {-3.5f, 3.5f, -3.5f, 3.5f, 2.0f, 0.85f};
    EXPECT_FLOAT_EQ(saw.saw.XAt(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(saw.saw.XAt(3.0f), 0.0f);  // on its way back
    EXPECT_FLOAT_EQ(saw.saw.XAt(4.0f), -3.5f);
    EXPECT_EQ(app::Pass(saw, Small(4), EFormationType::SQUARE_LEFT, Shape(), 0.0f).size(), 4u);
    EXPECT_LT(app::Pass(saw, Small(4), EFormationType::SQUARE_RIGHT, Shape(), 0.0f).size(), 4u);
}

TEST(RoadPlan, ABarrelTakesOnlyTheFirstSoldierThatTouchesIt) {
    RoadFeature barrel;
    barrel.kind = RoadFeature::Kind::Barrel;
    barrel.z = 20.0f;
    barrel.span = {-0.45f, 0.45f};
    EXPECT_EQ(app::Pass(barrel, Small(8), EFormationType::SQUARE, Shape(), 0.0f).size(), 7u);
    EXPECT_EQ(app::Pass(barrel, Small(8), EFormationType::SQUARE_RIGHT, Shape(), 0.0f).size(), 8u);
}

TEST(RoadPlan, ThePlanTakesTheBetterSideMergesBeforeAWallAndStaysPutOnTies) {
    const app::SquadShape shape = Shape();
    // x3 on the right, +5 on the left: move right.
    Choice choice =
        app::Plan({Pair(Add(5), Times(3))}, Small(6), shape, 0.0f, EFormationType::SQUARE, true);
    EXPECT_EQ(choice.formation, EFormationType::SQUARE_RIGHT);
    EXPECT_FALSE(choice.merge);
    EXPECT_EQ(choice.worth, 18);
    // A wall across the road: merge.
    choice = app::Plan({Wall(-5, 5)}, Small(10), shape, 0.0f, EFormationType::SQUARE, true);
    EXPECT_TRUE(choice.merge);
    EXPECT_EQ(choice.worth, 10);
    // Nothing to win by moving: the squad keeps its formation.
    choice = app::Plan({Gate(Add(10))}, Small(6), shape, 0.0f, EFormationType::TRIANGLE, true);
    EXPECT_EQ(choice.formation, EFormationType::TRIANGLE);
    // The worth is the squad at the end of what is in view.
    choice = app::Plan({Pair(Add(5), Times(3)), Gate(Add(10), 50.0f)}, Small(6), shape, 0.0f,
                       EFormationType::SQUARE, false);
    EXPECT_EQ(choice.formation, EFormationType::SQUARE_RIGHT);
    EXPECT_EQ(choice.worth, 28);
}
