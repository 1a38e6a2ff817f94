// Formation slots, the square's column count and sending soldiers to their slots.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "game/squad/EFormationType.h"
#include "game/squad/Formation.h"
#include "game/squad/FormationType.h"

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to live in the glm
// namespace next to the vector types.
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

using game::EFormationType;
using game::Formation;
using game::FormationType;

namespace {

// Collects slots in index order. Callers compare them exactly, so both the order and the float
// values matter.
std::vector<glm::vec2> Slots(const FormationType& formation, int count) {
    std::vector<glm::vec2> slots;
    for (int i = 0; i < count; ++i) {
        slots.push_back(formation.CalculatePosition(i));
    }
    return slots;
}

// Holds a factory rather than a finished formation, because the case list is copied from an
// initializer list and a unique_ptr cannot be copied.
struct SlotCase {
    const char* name;
    std::function<std::unique_ptr<FormationType>()> make;
    std::vector<glm::vec2> expected;  // the first slots, index 0 on
};

}  // namespace

TEST(FormationTypeTest, WorkedExamplesGiveTheirSlots) {
    // Columns and rows fill from the middle outwards as 0, 1, -1, 2 times the spacing. For 9
    // soldiers at 1.5, index 3 is column offset 2, x = 3, and index 8 starts the third row at y =
    // -1.5. Triangle rows start with the middle one: 6 soldiers form rows of 1, 2 and 3, so the
    // pair comes first at y = 0, then the single at 1 and the three at -1. Rows of even size are
    // shifted by half a space.
    const std::vector<SlotCase> cases = {
        {"square 6, space 1",
         [] { return FormationType::square(Formation::GetColumns(6), 1.0f); },
         {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}}},
        {"square 9, space 1.5",
         [] { return FormationType::square(Formation::GetColumns(9), 1.5f); },
         {{0, 0},
          {1.5f, 0},
          {-1.5f, 0},
          {3, 0},
          {0, 1.5f},
          {1.5f, 1.5f},
          {-1.5f, 1.5f},
          {3, 1.5f},
          {0, -1.5f}}},
        {"square-left 5, offset -2",
         [] { return FormationType::squareLeft(Formation::GetColumns(5), 1.0f, -2.0f); },
         {{-2, 0}, {-1, 0}, {-2, 1}, {-1, 1}, {-2, -1}}},
        {"square-right 5, offset 2",
         [] { return FormationType::squareRight(Formation::GetColumns(5), 1.0f, 2.0f); },
         {{2, 0}, {1, 0}, {2, 1}, {1, 1}, {2, -1}}},
        {"square 2, one column",
         [] { return FormationType::square(Formation::GetColumns(2), 2.0f); },
         {{0, 0}, {0, 2}}},
        {"square 3, one column",
         [] { return FormationType::square(Formation::GetColumns(3), 2.0f); },
         {{0, 0}, {0, 2}, {0, -2}}},
        {"triangle 1", [] { return FormationType::triangle(1, 1.0f); }, {{0, 0}}},
        {"triangle 2", [] { return FormationType::triangle(2, 1.0f); }, {{0, 0}, {0, 1}}},
        {"triangle 6",
         [] { return FormationType::triangle(6, 1.0f); },
         {{0.5f, 0}, {-0.5f, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}}},
        {"triangle 7",
         [] { return FormationType::triangle(7, 1.0f); },
         {{0, 0}, {1, 0}, {-1, 0}, {0.5f, 1}, {-0.5f, 1}, {0, -1}, {0, 2}}},
        {"triangle 10",
         [] { return FormationType::triangle(10, 1.0f); },
         {{0, 0},
          {1, 0},
          {-1, 0},
          {0.5f, 1},
          {-0.5f, 1},
          {0.5f, -1},
          {-0.5f, -1},
          {1.5f, -1},
          {-1.5f, -1},
          {0, 2}}},
        {"triangle 6, space 2 scales every slot",
         [] { return FormationType::triangle(6, 2.0f); },
         {{1, 0}, {-1, 0}, {0, 2}, {0, -2}, {2, -2}, {-2, -2}}},
        {"split 6, left -2, right 2",
         [] { return FormationType::split(6, 10, 1.0f, -2.0f, 2.0f); },
         {{2, 0}, {-2, 0}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}}},
        {"split 21: four columns",
         [] { return FormationType::split(21, 10, 1.0f, -2.0f, 2.0f); },
         {{2, 0}, {-2, 0}, {1, 0}, {-3, 0}, {2, 1}, {-2, 1}, {1, 1}, {-3, 1}}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto formation = c.make();
        // Compares as many slots as the case lists, so a case may give just a prefix: the split of
        // 21 spells out its first two rows, 8 slots.
        EXPECT_EQ(Slots(*formation, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(FormationTypeTest, TriangleRowsGrowByOneAndTheLastHoldsTheRest) {
    // With 12 soldiers the rows 1, 2, 3 and 4 use up 10 and the last row takes the remaining 2.
    // Zero soldiers give no rows at all.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {}},
        {1, {1}},
        {2, {1, 1}},
        {3, {1, 2}},
        {4, {1, 2, 1}},
        {5, {1, 2, 2}},
        {6, {1, 2, 3}},
        {7, {1, 2, 3, 1}},
        {10, {1, 2, 3, 4}},
        {12, {1, 2, 3, 4, 2}},
    };
    for (const auto& [total, rows] : cases) {
        SCOPED_TRACE(total);
        EXPECT_EQ(game::TriangleFormation(total, 1.0f).rowSizes(), rows);
    }
}

// Whatever the count, every soldier has a slot of its own.
TEST(FormationTypeTest, EveryFormationGivesDistinctSlotsForAnyCount) {
    // Sixty is enough to take the square past its four-column cap and the split up to six columns.
    for (int total = 1; total <= 60; ++total) {
        SCOPED_TRACE(total);
        const int columns = Formation::GetColumns(total);
        const std::unique_ptr<FormationType> formations[] = {
            FormationType::square(columns, 1.0f),
            FormationType::squareLeft(columns, 1.0f, -2.0f),
            FormationType::squareRight(columns, 1.0f, 2.0f),
            FormationType::triangle(total, 1.0f),
            FormationType::split(total, 10, 1.0f, -2.0f, 2.0f),
        };
        for (const auto& formation : formations) {
            // Exact float keys work here because spacing 1 and whole offsets give coordinates in
            // whole or half units, which floats hold exactly.
            std::set<std::pair<float, float>> distinct;
            for (const glm::vec2 slot : Slots(*formation, total)) {
                distinct.emplace(slot.x, slot.y);
            }
            EXPECT_EQ(static_cast<int>(distinct.size()), total);
        }
    }
}

TEST(FormationTypeTest, TriangleReportsAnIndexOutsideItsSlots) {
    const auto triangle = FormationType::triangle(6, 1.0f);
    EXPECT_NO_THROW(triangle->CalculatePosition(5));
    EXPECT_THROW(triangle->CalculatePosition(6), std::out_of_range);
    EXPECT_THROW(triangle->CalculatePosition(-1), std::out_of_range);
    // A triangle for nobody can be created, but it has no slots, so even index 0 is out of range.
    EXPECT_THROW(FormationType::triangle(0, 1.0f)->CalculatePosition(0), std::out_of_range);
}

// The column count is the total divided by the row limit, rounded up and then raised to an even
// number so both halves match. For 21 with a limit of 10 that is 3, raised to 4, which needs 6
// rows; 41 gives 5, raised to 6, and 7 rows.
TEST(FormationTypeTest, SplitKeepsToMaxRowRowsWithAnEvenColumnCount) {
    struct Case {
        int total, columns, rows;
    };
    for (const Case c :
         {Case{6, 2, 3}, Case{20, 2, 10}, Case{21, 4, 6}, Case{40, 4, 10}, Case{41, 6, 7}}) {
        SCOPED_TRACE(c.total);
        const game::SplitFormation split(c.total, 10, 1.0f, 2.0f, -2.0f);
        EXPECT_EQ(split.columnCount(), c.columns);
        std::set<float> rows;
        for (const glm::vec2 slot : Slots(split, c.total)) {
            // Counts distinct y values, so a row is counted once however many columns it has.
            rows.insert(slot.y);
        }
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
    }
}

// The factory itself throws, so a bad count is caught before any slot is requested.
TEST(FormationTypeTest, ColumnAndRowCountsBelowOneAreRejected) {
    EXPECT_THROW(FormationType::square(0, 1.0f), std::invalid_argument);
    EXPECT_THROW(FormationType::squareLeft(0, 1.0f, -2.0f), std::invalid_argument);
    EXPECT_THROW(FormationType::squareRight(-1, 1.0f, 2.0f), std::invalid_argument);
    EXPECT_THROW(FormationType::split(6, 0, 1.0f, -2.0f, 2.0f), std::invalid_argument);
}

// Integer half of the count, held between 1 and 4: 7 gives 3, 0 is raised to 1, and 100 would give
// 50 but stops at 4.
TEST(FormationTest, ColumnsAreHalfTheCountFromOneToFour) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2},  {5, 2},
                                                    {6, 3}, {7, 3}, {8, 4}, {9, 4}, {100, 4}};
    for (const auto& [count, columns] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Formation::GetColumns(count), columns);
        EXPECT_EQ(Formation::GetColumns(std::vector<int>(static_cast<std::size_t>(count))),
                  columns);
    }
}

namespace {

// ApplyFormation accepts any type with a MoveTo, so this records the calls. Keeping a list rather
// than the last position also reveals a soldier that was moved twice.
struct FakeSoldier {
    std::vector<glm::vec3> moves;
    void MoveTo(glm::vec3 position) { moves.push_back(position); }
};

}  // namespace

TEST(FormationTest, ApplyFormationSendsEachSoldierToItsSlotInTheSquadsPlane) {
    std::vector<FakeSoldier> bodies(5);
    std::vector<FakeSoldier*> soldiers;
    for (auto& body : bodies) {
        soldiers.push_back(&body);
    }
    Formation::ApplyFormation(soldiers, *FormationType::squareLeft(2, 1.0f, -2.0f));
    // A slot's y becomes the world z and the height stays 0: slot (-2, 1) turns into (-2, 0, 1).
    const std::vector<glm::vec3> expected = {
        {-2, 0, 0}, {-1, 0, 0}, {-2, 0, 1}, {-1, 0, 1}, {-2, 0, -1}};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i].moves, std::vector<glm::vec3>{expected[i]}) << "soldier " << i;
    }

    // A list of values works the same, and the core walk reports indices in order.
    std::vector<FakeSoldier> values(2);
    Formation::ApplyFormation(values, *FormationType::triangle(2, 1.0f));
    EXPECT_EQ(values[1].moves, std::vector<glm::vec3>{glm::vec3(0, 0, 1)});
    std::vector<int> order;
    // This overload takes a bare count and a callback, so it needs no soldier list.
    Formation::ApplyFormation(3, *FormationType::square(1, 1.0f),
                              [&](int i, glm::vec3) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(FormationTest, ApplyFormationOnAnEmptyListDoesNothingAndAMissingSoldierIsReported) {
    std::vector<FakeSoldier*> none;
    // A triangle of zero throws for any index, so the absence of an exception also shows that no
    // slot was requested.
    EXPECT_NO_THROW(Formation::ApplyFormation(none, *FormationType::triangle(0, 1.0f)));

    FakeSoldier first;
    std::vector<FakeSoldier*> withHole = {&first, nullptr};
    EXPECT_THROW(Formation::ApplyFormation(withHole, *FormationType::square(1, 1.0f)),
                 platform::MissingReferenceError);
    // The walk is not undone on failure: the soldier ahead of the gap has already received its
    // move when the error is raised.
    EXPECT_EQ(first.moves.size(), 1u);
}

TEST(FormationTest, FormationNamesPrint) {
    EXPECT_EQ(platform::EnumName(EFormationType::SQUARE_LEFT), "SQUARE_LEFT");
    EXPECT_EQ(platform::EnumName(EFormationType::SPLIT), "SPLIT");
    EXPECT_EQ(static_cast<int>(EFormationType::TRIANGLE), 3);
    // The value 5 lies outside the enumeration, so the lookup returns an empty optional instead of
    // a name.
    EXPECT_FALSE(platform::EnumName(static_cast<EFormationType>(5)).has_value());
}
