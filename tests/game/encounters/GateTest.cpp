// Bonus gates: the arithmetic and texts, the random draw, and which contacts take a gate.
#include <set>

#include "game/SquadFixture.h"
#include "game/encounters/BonusUtils.h"
#include "game/encounters/Door.h"
#include "game/encounters/DoubleDoor.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

using game::Bonus;
using game::BonusType;
using game::BonusUtils;
using game::GameState;

namespace {

// A layer apart from those of the fixture, so neither the squad's enemy mask nor the enemies'
// soldier mask picks up a gate.
constexpr int kGateLayer = 13;
const platform::Color kAdd{0.2f, 0.5f, 1.0f, 0.5f};
const platform::Color kMinus{1.0f, 0.3f, 0.3f, 0.5f};

TEST(BonusUtilsTest, TheChangeOfSoldiersForEachOperation) {
    struct Case {
        int soldiers;
        Bonus bonus;
        int change;
    };
    // The change is the new count minus the old one, with whole-number division: 7 x 3 is 21, so
    // 14; 7 / 2 is 3, so -4; 7 / 8 is 0, so -7. Dividing by zero takes the whole squad, an unknown
    // operation changes nothing, and a subtraction is not cut to the squad's size: -25 on 5
    // soldiers stays -25.
    const Case cases[] = {
        {7, {BonusType::Add, 10}, 10},
        {7, {BonusType::Minus, 10}, -10},
        {7, {BonusType::Multiply, 3}, 14},
        {7, {BonusType::Divide, 2}, -4},
        {7, {BonusType::Divide, 8}, -7},
        {7, {BonusType::Multiply, 2}, 7},
        {5, {BonusType::Minus, 25}, -25},
        {7, {BonusType::Divide, 0}, -7},
        {0, {BonusType::Multiply, 5}, 0},
        {7, {static_cast<BonusType>(9), 3}, 0},
        // Authored values far out of range stay within int instead of overflowing.
        {100000, {BonusType::Multiply, 100000}, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(BonusUtils::GetBonusString(c.bonus) + " on " + std::to_string(c.soldiers));
        EXPECT_EQ(BonusUtils::GetRunnersAmountToAdd(c.soldiers, c.bonus), c.change);
    }
}

TEST(BonusUtilsTest, TheTextIsTheSymbolAndTheValue) {
    // The two bytes are the UTF-8 division sign. The literal is split because a hex escape takes
    // in every hex digit that follows, so a 2 written directly after B7 would become part of it.
    EXPECT_EQ(BonusUtils::GetBonusString({BonusType::Divide, 2}),
              "\xC3\xB7"
              "2");
    EXPECT_EQ(BonusUtils::GetBonusString({BonusType::Multiply, 8}), "x8");
    EXPECT_EQ(BonusUtils::GetBonusString({BonusType::Minus, 100}), "-100");
    EXPECT_EQ(BonusUtils::GetBonusString({BonusType::Add, 25}), "+25");
}

TEST(BonusUtilsTest, RandomBonusesComeFromTheTablesOnly) {
    platform::Engine engine;
    const std::set<int> additive{10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90, 100};
    const std::set<int> multiplying{2, 3, 4, 5, 6, 7, 8};
    std::set<int> types;
    std::set<int> additiveSeen;
    // If the draws are spread evenly, about 2000 of them fall on the 16 additive values, some 125
    // each, so an entry missing at the end means it can't be drawn rather than bad luck.
    for (int i = 0; i < 4000; ++i) {
        const Bonus bonus = BonusUtils::GetRandomBonus();
        types.insert(static_cast<int>(bonus.GetBonusType()));
        // Add and Minus share one table, Multiply and Divide the other.
        const bool isAdditive =
            bonus.GetBonusType() == BonusType::Add || bonus.GetBonusType() == BonusType::Minus;
        const auto& table = isAdditive ? additive : multiplying;
        // Stops at the first value outside its table instead of reporting thousands of failures.
        ASSERT_TRUE(table.count(bonus.GetValue())) << BonusUtils::GetBonusString(bonus);
        if (isAdditive) {
            // Coverage is tracked for the additive table; the multiplying values are checked for
            // membership alone.
            additiveSeen.insert(bonus.GetValue());
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(additiveSeen, additive);  // every entry is reachable, 100 included
}

// Gates are made by each test and start on its next Step. What a gate did is read from two sides:
// the traced gate events and the number of soldiers.
class GateTest : public game_test::SquadFixture {
protected:
    // Seven soldiers past their first second, standing at the origin until a test runs them.
    void SetUp() override {
        BuildSquad(7);
        // Has to follow BuildSquad, which sets the speed to 8.
        squad->moveSpeed = 0.0f;
        engine.Step();
        Run(1.1);
        // Comes last, so the trace holds nothing from the setup steps.
        EnableTrace();
    }

    platform::TextMesh& AddText(platform::SceneObject& parent, const std::string& name) {
        auto& object = engine.scene().CreateObject(name, &parent.transform());
        return object.Add<platform::TextMesh>();
    }
    platform::SpriteRenderer& AddPanel(platform::SceneObject& parent, const std::string& name) {
        auto& object = engine.scene().CreateObject(name, &parent.transform());
        return object.Add<platform::SpriteRenderer>();
    }
    platform::Collider& AddTrigger(platform::SceneObject& object, float centerX, float width) {
        auto& collider = object.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Box);
        // The centre is relative to the gate's object, which lets two boxes share one object.
        // Height 2 around y 1 covers y 0 to 2.
        collider.SetCenter({centerX, 1.0f, 0.0f});
        collider.SetSize({width, 2.0f, 0.2f});
        collider.SetTrigger(true);
        return collider;
    }

    // A gate across the whole road at z; its fields are set before it starts.
    game::Door& MakeDoor(float z, Bonus bonus) {
        auto& object = engine.scene().CreateObject("Door");
        object.SetLayer(kGateLayer);
        object.transform().SetPosition({0.0f, 0.0f, z});
        auto& collider = AddTrigger(object, 0.0f, 10.0f);
        // The door fills its text and panel when it starts, on the next Step, so a test may still
        // change fields such as RandomBonus after this helper returns.
        auto& door = object.Add<game::Door>();
        door.Bonus = bonus;
        door.AddColor = kAdd;
        door.MinusColor = kMinus;
        door.doorCollider = platform::MakeRef(collider);
        door.DoorText = platform::MakeRef(AddText(object, "Text"));
        door.DoorGradient = platform::MakeRef(AddPanel(object, "Panel"));
        return door;
    }

    // Two gates at z, the right one over x 0 to 5, the left one over -5 to 0.
    game::DoubleDoor& MakeDoubleDoor(float z, Bonus right, Bonus left) {
        auto& object = engine.scene().CreateObject("DoubleDoor");
        object.SetLayer(kGateLayer);
        object.transform().SetPosition({0.0f, 0.0f, z});
        auto& rightCollider = AddTrigger(object, 2.5f, 5.0f);
        auto& leftCollider = AddTrigger(object, -2.5f, 5.0f);
        auto& doors = object.Add<game::DoubleDoor>();
        doors.rightBonus = right;
        doors.leftBonus = left;
        doors.AddColor = kAdd;
        doors.MinusColor = kMinus;
        // Both boxes belong to the same object, so a contact with either reaches the same
        // DoubleDoor. The right one is listed first.
        doors.doorsColliders = {platform::MakeRef(rightCollider), platform::MakeRef(leftCollider)};
        doors.rightDoorText = platform::MakeRef(AddText(object, "RightText"));
        doors.leftDoorText = platform::MakeRef(AddText(object, "LeftText"));
        doors.rightDoorGradient = platform::MakeRef(AddPanel(object, "RightPanel"));
        doors.leftDoorGradient = platform::MakeRef(AddPanel(object, "LeftPanel"));
        return doors;
    }

    // A soldier's collider as the other side of a gate's contact.
    void Touch(platform::Component& gate, game::Soldier& soldier) {
        // Delivers the contact directly, without a physics step, so a soldier near the origin can
        // touch a gate at z 30. The soldier's collider is all that is passed: which of the gate's
        // boxes was hit is not told.
        platform::PhaseAccess::TriggerContact(gate, *soldier.Collider);
    }

    // One pair per traced gate event since the stream was last emptied: the bonus text and the
    // signed change in soldiers.
    std::vector<std::pair<std::string, int>> Gates() const {
        std::vector<std::pair<std::string, int>> gates;
        for (const auto& line : TraceEvents("gate")) {
            gates.emplace_back(line["bonus"].get<std::string>(), line["amount"].get<int>());
        }
        return gates;
    }
};

TEST_F(GateTest, TheSquadRunningThroughAGateTakesItsBonusOnce) {
    auto& door = MakeDoor(6.0f, {BonusType::Multiply, 3});
    engine.Step();
    EXPECT_EQ(door.DoorText->text, "x3");
    EXPECT_EQ(door.DoorGradient->color, kAdd);
    manager->Play();
    // At 8 units a second the squad covers 16 units in the two seconds below, well past the gate
    // at z 6.
    squad->moveSpeed = 8.0f;
    Run(2.0);  // every soldier of the block passes the gate
    // Comparing the whole list also shows that the gate fired once, although seven soldiers cross
    // it: 7 x 3 - 7 = 14 join, which makes 21.
    EXPECT_EQ(Gates(), (std::vector<std::pair<std::string, int>>{{"x3", 14}}));
    EXPECT_EQ(Soldiers().size(), 21u);
    EXPECT_TRUE(door.IsTaken());
    EXPECT_FALSE(door.doorCollider->IsRegistered());
    EXPECT_EQ(door.DoorText->text, "x3");
}

TEST_F(GateTest, ContactsOutsideTheRunOrFromOtherObjectsLeaveTheGateLive) {
    auto& door = MakeDoor(30.0f, {BonusType::Add, 10});
    engine.Step();
    auto& bullet = engine.scene().Instantiate(bulletTemplate->object());
    auto& enemy = AddEnemy({0.0f, 0.0f, 30.0f});
    // Starts the bullet and the enemy before they are used as contacts.
    engine.Step();
    // The game must be running here, so that the two contacts below are refused for what touches
    // the gate and not for the state.
    manager->Play();
    platform::PhaseAccess::TriggerContact(door, *bullet.FindComponent<platform::Collider>());
    platform::PhaseAccess::TriggerContact(door,
                                          *enemy.object().FindComponent<platform::Collider>());
    EXPECT_FALSE(door.IsTaken());
    // The states follow the course of a run, each reached from the one before, so their order
    // matters. This time the contact is a real soldier and the state alone must refuse it.
    for (auto state : {GameState::FINAL_RUN, GameState::FINAL_FIGHT, GameState::GAMEOVER}) {
        SCOPED_TRACE(static_cast<int>(state));
        if (state == GameState::FINAL_RUN) {
            manager->FinalRun();
        } else if (state == GameState::FINAL_FIGHT) {
            manager->FinalFight();
        } else {
            manager->GameOver();
        }
        ASSERT_EQ(manager->GameState(), state);
        Touch(door, SoldierAt(0));
        EXPECT_FALSE(door.IsTaken());
    }
    // An untaken gate keeps its collider, so it could still be taken.
    EXPECT_TRUE(door.doorCollider->IsRegistered());
    EXPECT_TRUE(Gates().empty());
    EXPECT_EQ(Soldiers().size(), 7u);
}

TEST_F(GateTest, InTheMenuAContactDoesNothing) {
    auto& door = MakeDoor(30.0f, {BonusType::Add, 10});
    engine.Step();
    // Play has not been called; the check makes sure that the menu state is what refuses the
    // soldier.
    ASSERT_EQ(manager->GameState(), GameState::MENU);
    Touch(door, SoldierAt(0));
    EXPECT_FALSE(door.IsTaken());
    EXPECT_EQ(Soldiers().size(), 7u);
}

TEST_F(GateTest, ADoubleGateTakesTheSideOfTheFirstSoldierAndDiesWhole) {
    struct Case {
        float x;
        const char* taken;
        int amount;
    };
    // Just right of the middle, exactly on it and well to the left: x 0 counts as left. The squad
    // carries over from round to round, 7 to 14 to 9 to 4, so the x2 case must come first for its
    // amount to be 7.
    for (const Case c : {Case{0.01f, "x2", 7}, Case{0.0f, "-5", -5}, Case{-2.0f, "-5", -5}}) {
        SCOPED_TRACE(c.x);
        // Gates reads the whole stream, so the events of the previous round have to go.
        traceOut.str("");
        auto& doors = MakeDoubleDoor(30.0f, {BonusType::Multiply, 2}, {BonusType::Minus, 5});
        engine.Step();
        manager->Play();
        game::Soldier& first = SoldierAt(0);
        first.transform().SetPosition({c.x, 0.0f, 0.0f});
        // Counted before the contact, because the gate changes the squad at once: the size is
        // compared below without a Step in between.
        const int before = static_cast<int>(Soldiers().size());
        Touch(doors, first);
        Touch(doors, SoldierAt(1));  // a second soldier in the same frame: too late
        EXPECT_EQ(Gates(), (std::vector<std::pair<std::string, int>>{{c.taken, c.amount}}));
        EXPECT_EQ(static_cast<int>(Soldiers().size()), before + c.amount);
        EXPECT_TRUE(doors.IsTaken());
        // Taking one side must switch off both boxes, or a later soldier could still collect the
        // other bonus.
        for (const auto& collider : doors.doorsColliders) {
            EXPECT_FALSE(collider->IsRegistered());
        }
        // The next round puts its gate at the same place, so this one has to be gone first.
        engine.scene().RemoveNow(doors.object());
        Run(1.1);  // the new soldiers' first second
    }
}

TEST_F(GateTest, ASoldierRunningIntoTheRightGateTakesTheRightBonus) {
    // The two sides lead to very different sizes: +20 makes 27, while dividing 7 by 7 would leave
    // a single soldier, so a wrong side can't pass unnoticed.
    auto& doors = MakeDoubleDoor(6.0f, {BonusType::Add, 20}, {BonusType::Divide, 7});
    engine.Step();
    EXPECT_EQ(doors.rightDoorText->text, "+20");
    EXPECT_EQ(doors.leftDoorText->text,
              "\xC3\xB7"
              "7");
    EXPECT_EQ(doors.rightDoorGradient->color, kAdd);
    EXPECT_EQ(doors.leftDoorGradient->color, kMinus);
    // The squad still has speed 0 here, so the block shifts sideways in front of the gate and is
    // fully on the right half before it runs.
    manager->SetFormation(game::EFormationType::SQUARE_RIGHT);
    Run(1.1);  // the block is on the right half
    manager->Play();
    squad->moveSpeed = 8.0f;
    Run(2.0);
    EXPECT_EQ(Gates(), (std::vector<std::pair<std::string, int>>{{"+20", 20}}));
    EXPECT_EQ(Soldiers().size(), 27u);
}

TEST_F(GateTest, RandomGatesDrawOnStartAndShowWhatTheyDrew) {
    // The value 1 is in neither table of random bonuses, so finding any other value after the
    // start proves that a draw took place.
    auto& door = MakeDoor(30.0f, {BonusType::Add, 1});
    door.RandomBonus = true;
    auto& doors = MakeDoubleDoor(40.0f, {BonusType::Add, 1}, {BonusType::Add, 1});
    doors.randomBonuses = true;
    // The flags are set before this Step, which starts both gates and makes them draw.
    engine.Step();
    const std::tuple<Bonus, std::string, platform::Color> drawn[] = {
        {door.Bonus, door.DoorText->text, door.DoorGradient->color},
        {doors.rightBonus, doors.rightDoorText->text, doors.rightDoorGradient->color},
        {doors.leftBonus, doors.leftDoorText->text, doors.leftDoorGradient->color}};
    for (const auto& [bonus, text, panel] : drawn) {
        EXPECT_NE(bonus.GetValue(), 1);
        // The text and the colour must follow from the drawn bonus; had they been set before the
        // draw, they would still show +1 and the add colour.
        EXPECT_EQ(text, BonusUtils::GetBonusString(bonus));
        EXPECT_EQ(panel, BonusUtils::IsAddType(bonus.GetBonusType()) ? kAdd : kMinus);
    }
}

}  // namespace
