// The shared target choice: nearest first, the earliest of equals, over lists of any length.
#include <gtest/gtest.h>

#include <limits>

#include "game/squad/Nearest.h"

namespace {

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
    }
    EXPECT_EQ(game::NearestIndex(std::vector<glm::vec3>{}, glm::vec3(0.0f)), std::nullopt);
}

}  // namespace
