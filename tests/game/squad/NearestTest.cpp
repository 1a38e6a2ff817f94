// The shared target choice: nearest first, the earliest of equals, over lists of any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "game/squad/GridOrder.h"
#include "game/squad/Nearest.h"

namespace {

using game::PackedPositions;

TEST(NearestIndex, PicksTheClosestAndTheEarliestOfEquals) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<glm::vec3> positions;
        std::size_t expected;
    };
    // Distances from the origin along x; lists long enough to cross the eight-wide blocks.
    const auto along = [](std::initializer_list<float> xs) {
        std::vector<glm::vec3> v;
        for (float x : xs) {
            v.emplace_back(x, 0.0f, 0.0f);
        }
        return v;
    };
    const std::vector<Case> cases = {
        {"one", along({5}), 0},
        {"closest in the middle", along({5, 4, 1, 3, 6, 7}), 2},
        {"closest in the tail", along({5, 4, 6, 3, 6, 7, 9, 8, 2}), 8},
        {"tie in one step", along({5, 1, -1, 3}), 1},
        {"tie across steps, earlier lane later", along({5, 4, 3, 1, 6, 1, 7, 8}), 3},
        {"tie across steps, later lane earlier", along({5, 1, 3, 4, 1, 6, 7, 8}), 1},
        {"tie with the tail", along({5, 4, 3, 2, 6, 7, 8, 9, 2}), 3},
        {"tie across blocks, earlier lane later", along({5, 4, 3, 6, 7, 1, 6, 7, 8, 1}), 5},
        {"tie across blocks, later lane earlier", along({5, 1, 3, 6, 7, 8, 6, 7, 8, 9, 9, 9, 1}),
         1},
        {"closest in the third block", along({9, 9, 9, 9, 9, 9, 9, 9, 8, 8, 8, 8, 8, 8, 8, 8, 3}),
         16},
        {"all equal", along({2, -2, 2, -2, 2, -2, 2}), 0},
        {"nothing compares", {{inf, 0, 0}, {inf, 0, 0}, {-inf, 0, 0}, {inf, 0, 0}, {inf, 0, 0}}, 0},
        {"an infinite first", {{inf, 0, 0}, {3, 0, 0}, {inf, 0, 0}}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::NearestIndex(c.positions, glm::vec3(0.0f)), c.expected) << c.what;
        // Kept back to front: the ties go to the earliest place all the same.
        std::vector<std::uint32_t> reversed(c.positions.size());
        std::iota(reversed.rbegin(), reversed.rend(), 0u);
        PackedPositions packed;
        packed.AssignInOrder(c.positions, reversed);
        EXPECT_EQ(game::NearestIndex(packed, glm::vec3(0.0f)), c.expected)
            << c.what << ", reversed";
    }
    EXPECT_EQ(game::NearestIndex(std::vector<glm::vec3>{}, glm::vec3(0.0f)), std::nullopt);
}

// Long lists are searched group by group, skipping groups whose box is too far: the answer
// must be the one a plain pass over every position gives, ties to the earliest included.
TEST(NearestIndex, LongListsSkipFarGroupsAndStillPickTheFirstOfTheClosest) {
    const auto firstOfClosest = [](const std::vector<glm::vec3>& positions, glm::vec3 from) {
        std::size_t pick = 0;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec3 d = positions[i] - from;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            if (distance < best) {
                best = distance;
                pick = i;
            }
        }
        return pick;
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    struct Cloud {
        const char* what;
        std::vector<glm::vec3> positions;
    };
    std::vector<Cloud> clouds;
    // A formation filled row by row, as a squad lists its soldiers, just past the boxed length.
    for (const std::size_t count : {PackedPositions::kBoxedFrom - 1, PackedPositions::kBoxedFrom,
                                    std::size_t{2000}, std::size_t{10001}}) {
        Cloud rows{"rows", {}};
        for (std::size_t i = 0; i < count; ++i) {
            const float row = std::floor(std::sqrt(static_cast<float>(i)));
            rows.positions.emplace_back(static_cast<float>(i) - row * row - row, 0.0f, -row);
        }
        clouds.push_back(rows);
    }
    Cloud scattered{"scattered", {}};
    for (int i = 0; i < 3000; ++i) {
        scattered.positions.emplace_back(spread(random), spread(random) * 0.1f, spread(random));
    }
    clouds.push_back(scattered);
    // The same places twice, far apart in the list: every answer is a tie across groups.
    Cloud twice{"every place twice", {}};
    for (int i = 0; i < 1500; ++i) {
        twice.positions.emplace_back(spread(random), 0.0f, spread(random));
    }
    const std::vector<glm::vec3> mirrored(twice.positions.rbegin(), twice.positions.rend());
    twice.positions.insert(twice.positions.end(), mirrored.begin(), mirrored.end());
    clouds.push_back(twice);
    Cloud notFinite = scattered;
    notFinite.what = "one position not a number (no boxes)";
    notFinite.positions[700].x = std::numeric_limits<float>::quiet_NaN();
    clouds.push_back(notFinite);

    // Packed in list order, and in other orders (neighbours together, shuffled, reversed): the
    // answer is a place in the list, the same in every order.
    enum class Packing { List, Grid, Shuffled, Reversed };
    std::vector<std::pair<const Cloud*, Packing>> packings;
    for (const auto& cloud : clouds) {
        for (const Packing packing :
             {Packing::List, Packing::Grid, Packing::Shuffled, Packing::Reversed}) {
            packings.emplace_back(&cloud, packing);
        }
    }
    for (const auto& [cloudAt, packing] : packings) {
        const Cloud& cloud = *cloudAt;
        SCOPED_TRACE(testing::Message() << cloud.what << ", " << cloud.positions.size()
                                        << ", packing " << static_cast<int>(packing));
        const bool allFinite = std::all_of(cloud.positions.begin(), cloud.positions.end(),
                                           [](glm::vec3 p) { return std::isfinite(p.x); });
        game::PackedPositions packed;
        std::vector<std::uint32_t> order(cloud.positions.size());
        std::iota(order.begin(), order.end(), 0u);
        if (packing == Packing::List) {
            packed.Assign(cloud.positions);
        } else {
            if (packing == Packing::Grid) {
                game::GridOrder grid;
                grid.Make(cloud.positions, 64);
                order = grid.order();
                order.insert(order.end(), grid.offGrid().begin(), grid.offGrid().end());
            } else if (packing == Packing::Shuffled) {
                std::shuffle(order.begin(), order.end(), random);
            } else {
                std::reverse(order.begin(), order.end());
            }
            packed.AssignInOrder(cloud.positions, order);
            EXPECT_EQ(packed.places() != nullptr, allFinite);
        }
        EXPECT_EQ(packed.boxes().empty(),
                  cloud.positions.size() < PackedPositions::kBoxedFrom || !allFinite);
        const int questions = packing == Packing::List ? 200 : 50;
        for (int q = 0; q < questions; ++q) {
            // Inside the cloud, on a position itself, and far outside it.
            glm::vec3 from{spread(random), spread(random) * 0.1f, spread(random)};
            if (q % 3 == 1) {
                from = cloud.positions[static_cast<std::size_t>(q * 37) % cloud.positions.size()];
            } else if (q % 3 == 2) {
                from *= 20.0f;
            }
            ASSERT_EQ(game::NearestIndex(packed, from), firstOfClosest(cloud.positions, from))
                << "from " << from.x << " " << from.y << " " << from.z;
        }
    }

    // The group with the nearest box is searched first, but an earlier group whose box lies
    // exactly as far as the best found there may hold an equal one: it must be searched too.
    std::vector<glm::vec3> tie(PackedPositions::kBoxedFrom, glm::vec3(100.0f, 0.0f, 100.0f));
    for (int i = 0; i < 64; ++i) {
        tie[static_cast<std::size_t>(i)] = {5.0f, 0.0f,
                                            0.1f * static_cast<float>(i)};  // box 25 away
        tie[static_cast<std::size_t>(64 + i)] = {i % 2 == 0 ? 3.0f : -3.0f, 0.0f, 4.0f};  // box 16
    }
    game::PackedPositions packed;
    packed.Assign(tie);
    ASSERT_FALSE(packed.boxes().empty());
    EXPECT_EQ(game::NearestIndex(packed, glm::vec3(0.0f)), 0u);
    // Kept back to front, the later group comes first: the earlier place still wins.
    std::vector<std::uint32_t> reversed(tie.size());
    std::iota(reversed.rbegin(), reversed.rend(), 0u);
    packed.AssignInOrder(tie, reversed);
    EXPECT_EQ(game::NearestIndex(packed, glm::vec3(0.0f)), 0u);
}

}  // namespace
