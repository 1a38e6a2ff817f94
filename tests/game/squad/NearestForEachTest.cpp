// The grouped search must answer every searcher exactly as its own NearestIndex would: the
// same target on ties, on far-off or huge coordinates and on positions that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "game/squad/NearestForEach.h"

namespace {

using game::NearestForEach;
using game::PackedPositions;

void ExpectSameAsAlone(const std::vector<glm::vec3>& targets, const std::vector<glm::vec3>& from,
                       const char* what) {
    PackedPositions packed;
    packed.Assign(targets);
    NearestForEach search;
    std::vector<std::int32_t> picks;
    search.Search(packed, from, picks);
    ASSERT_EQ(picks.size(), from.size()) << what;
    int wrong = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const auto alone = game::NearestIndex(packed, from[i]);
        const std::int32_t expected = alone ? static_cast<std::int32_t>(*alone) : -1;
        if (picks[i] != expected && ++wrong <= 3) {
            ADD_FAILURE() << what << ": searcher " << i << " picks " << picks[i] << ", alone "
                          << expected;
        }
    }
}

// Rows of searchers as a formation fills them, `space` apart, `width` to a row.
std::vector<glm::vec3> Rows(std::size_t count, std::size_t width, float space, glm::vec3 at) {
    std::vector<glm::vec3> rows;
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back(at + glm::vec3(static_cast<float>(i % width) * space, 0.0f,
                                      -static_cast<float>(i / width) * space));
    }
    return rows;
}

TEST(NearestForEach, AnswersAsEachSearchAlone) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
    const auto cloud = [&](std::size_t count, float y) {
        std::vector<glm::vec3> v;
        for (std::size_t i = 0; i < count; ++i) {
            v.emplace_back(spread(random), y, spread(random));
        }
        return v;
    };
    // Searchers in rows (neighbours close together), and scattered (every group's box wide).
    const std::vector<glm::vec3> rows = Rows(1000, 37, 0.9f, {-16.0f, 0.0f, 10.0f});
    const std::vector<glm::vec3> scattered = cloud(333, 0.0f);
    for (const std::size_t count : {1, 2, 7, 8, 9, 50, 61}) {
        const std::vector<glm::vec3> targets = cloud(count, 0.0f);
        ExpectSameAsAlone(targets, rows, "rows");
        ExpectSameAsAlone(targets, scattered, "scattered");
        ExpectSameAsAlone(targets, cloud(5, 0.0f), "fewer searchers than a group");
    }
    // Enough searchers to be shared out among the workers.
    ExpectSameAsAlone(cloud(50, 0.0f), Rows(5000, 71, 0.9f, {-32.0f, 0.0f, 20.0f}), "many");
    // Height too, and searchers far behind the targets (all targets at nearly one distance).
    ExpectSameAsAlone(cloud(50, 1.5f), Rows(500, 20, 0.9f, {0.0f, 0.0f, -400.0f}), "far behind");
    ExpectSameAsAlone(cloud(50, 1.5f), {}, "nobody searching");
}

TEST(NearestForEach, TiesGoToTheEarliestTarget) {
    // Whole-number places: many searchers stand exactly as far from two or more targets, and
    // the same place listed twice ties everywhere.
    std::vector<glm::vec3> targets;
    for (int x = -3; x <= 3; x += 2) {
        for (int z = -3; z <= 3; z += 2) {
            targets.emplace_back(x, 0, z);
        }
    }
    targets.push_back(targets[5]);
    targets.insert(targets.begin(), targets[9]);
    const std::vector<glm::vec3> grid = Rows(256, 16, 0.5f, {-4.0f, 0.0f, 4.0f});
    ExpectSameAsAlone(targets, grid, "grid");

    // A whole group on one spot, as far from two targets: the earlier one.
    ExpectSameAsAlone({{5, 0, 0}, {0, 0, 2}, {0, 0, -2}, {-5, 0, 0}},
                      std::vector<glm::vec3>(40, glm::vec3(0.0f)), "one spot");

    // One target repeated: every pick is its first copy.
    PackedPositions packed;
    packed.Assign({{9, 0, 9}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}});
    NearestForEach search;
    std::vector<std::int32_t> picks;
    search.Search(packed, grid, picks);
    EXPECT_EQ(std::count(picks.begin(), picks.end(), 1), static_cast<long>(grid.size()));
}

TEST(NearestForEach, OddNumbersGetTheAnswersOfTheSearchAlone) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> rows = Rows(100, 10, 1.0f, {0.0f, 0.0f, 0.0f});
    // Distances past the float range are all infinite: nothing compares.
    ExpectSameAsAlone({{3e19f, 0, 0}, {-3e19f, 0, 0}, {0, 0, 3e19f}}, rows, "huge targets");
    ExpectSameAsAlone({{3e19f, 0, 0}, {2, 0, 2}}, Rows(40, 10, 1e19f, {}), "huge searchers");
    ExpectSameAsAlone({{inf, 0, 0}, {2, 0, 2}, {nan, 0, 0}, {5, 0, 1}}, rows, "odd targets");
    std::vector<glm::vec3> oddSearchers = rows;
    oddSearchers[3] = {nan, 0, 0};
    oddSearchers[40] = {0, -inf, 0};
    ExpectSameAsAlone({{1, 0, 1}, {2, 0, 2}, {7, 0, 3}}, oddSearchers, "odd searchers");

    PackedPositions none;
    none.Assign({});
    NearestForEach search;
    std::vector<std::int32_t> picks;
    search.Search(none, rows, picks);
    EXPECT_EQ(std::count(picks.begin(), picks.end(), NearestForEach::kNone),
              static_cast<long>(rows.size()));
}

}  // namespace
