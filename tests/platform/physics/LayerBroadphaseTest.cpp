// The layered broadphase against brute force: after random inserts, moves, layer changes and
// removals, the pairs it finds and the boxes a query returns must include every pair and box
// that truly meets (they may include near misses, which callers test exactly).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/LayerBroadphase.h"

namespace {

using platform::LayerMask;
using platform::LayerMatrix;
using platform::detail::BroadphaseLeaf;
using platform::detail::LayerBroadphase;

struct Thing {
    BroadphaseLeaf leaf;
    int layer = 0;
    bool trigger = false;
    btVector3 min, max;
    bool listed = false;
};

bool Meet(const Thing& a, const Thing& b) {
    return a.min.x() <= b.max.x() && b.min.x() <= a.max.x() && a.min.y() <= b.max.y() &&
           b.min.y() <= a.max.y() && a.min.z() <= b.max.z() && b.min.z() <= a.max.z();
}

// A running column of `length` boxes in layer 1, four abreast, its head at z `headZ`.
std::vector<std::unique_ptr<Thing>> Column(LayerBroadphase& broadphase, int length, float headZ) {
    std::vector<std::unique_ptr<Thing>> column;
    for (int i = 0; i < length; ++i) {
        auto t = std::make_unique<Thing>();
        t->layer = 1;
        const float x = -1.35f + 0.9f * static_cast<float>(i % 4);
        const float z = headZ - 0.9f * static_cast<float>(i / 4);
        t->min = {x - 0.3f, 0.0f, z - 0.3f};
        t->max = {x + 0.3f, 1.8f, z + 0.3f};
        broadphase.Insert(t->leaf, t->layer, t->trigger, t->min, t->max, t.get());
        column.push_back(std::move(t));
    }
    return column;
}

// Moves the whole column by `step`, then the trigger pairs found, each as (lower, higher).
std::set<std::pair<void*, void*>> StepAndFindPairs(LayerBroadphase& broadphase,
                                                   const LayerMatrix& matrix,
                                                   std::vector<std::unique_ptr<Thing>>& column,
                                                   const btVector3& step) {
    for (auto& t : column) {
        t->min += step;
        t->max += step;
        broadphase.Move(t->leaf, t->min, t->max, step);
    }
    std::vector<std::pair<void*, void*>> found;
    broadphase.FindTriggerPairs(matrix, found);
    std::set<std::pair<void*, void*>> pairs;
    for (auto [a, b] : found) {
        pairs.insert(std::minmax(a, b));
    }
    return pairs;
}

TEST(LayerBroadphaseTest, FindsEveryTruePairAndQueryHitWhateverTheHistory) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.2f, 2.0f);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    std::uniform_int_distribution<int> layer(0, 3);
    LayerMatrix matrix;
    matrix.Set(1, 1, false);
    matrix.Set(1, 2, false);
    LayerBroadphase broadphase;
    // Crowds of different sizes per layer, so that both searches (list against tree, tree
    // against itself) and both query paths (scan, tree) are taken.
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < 400; ++i) {
        auto thing = std::make_unique<Thing>();
        thing->layer = i < 300 ? 1 : layer(random);
        thing->trigger = i % 7 == 0 || thing->layer == 3;
        things.push_back(std::move(thing));
    }
    auto place = [&](Thing& t, btVector3 at) {
        const float half = size(random);
        t.min = at - btVector3(half, half, half);
        t.max = at + btVector3(half, half, half);
    };
    for (auto& t : things) {
        place(*t, {coordinate(random), coordinate(random) * 0.1f, coordinate(random)});
        broadphase.Insert(t->leaf, t->layer, t->trigger, t->min, t->max, t.get());
        t->listed = true;
    }
    for (int round = 0; round < 30; ++round) {
        for (auto& t : things) {
            const int action = static_cast<int>(random() % 10);
            if (action < 6 && t->listed) {
                const btVector3 oldMin = t->min;
                const btVector3 centre =
                    (t->min + t->max) * 0.5f + btVector3(step(random), 0.0f, step(random) + 0.5f);
                place(*t, centre);
                broadphase.Move(t->leaf, t->min, t->max, t->min - oldMin);
            } else if (action == 6 && t->listed) {
                broadphase.Remove(t->leaf);
                t->listed = false;
            } else if (action == 7) {
                if (t->layer != 1) {
                    t->layer = layer(random);
                }
                broadphase.Insert(t->leaf, t->layer, t->trigger, t->min, t->max, t.get());
                t->listed = true;
            }
        }
        std::vector<std::pair<void*, void*>> found;
        broadphase.FindTriggerPairs(matrix, found);
        std::set<std::pair<void*, void*>> pairs;
        for (auto [a, b] : found) {
            ASSERT_NE(a, b);
            ASSERT_TRUE(pairs.insert(std::minmax(a, b)).second) << "a pair reported twice";
        }
        for (std::size_t i = 0; i < things.size(); ++i) {
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const Thing& a = *things[i];
                const Thing& b = *things[j];
                if (a.listed && b.listed && (a.trigger || b.trigger) &&
                    matrix.Collide(a.layer, b.layer) && Meet(a, b)) {
                    EXPECT_TRUE(
                        pairs.contains(std::minmax<void*>(things[i].get(), things[j].get())))
                        << "round " << round << ": a true pair was missed";
                }
            }
        }
        Thing probe;
        place(probe, {coordinate(random), 0.0f, coordinate(random)});
        for (const int layers : {0b0010, 0b1101}) {
            std::vector<void*> hits;
            broadphase.Query(probe.min, probe.max, LayerMask{static_cast<std::uint32_t>(layers)},
                             hits);
            for (const auto& t : things) {
                if (t->listed && ((layers >> t->layer) & 1) && Meet(*t, probe)) {
                    EXPECT_NE(std::find(hits.begin(), hits.end(), t.get()), hits.end())
                        << "round " << round << ": a query missed a box";
                }
            }
        }
    }
}

// A column of boxes runs along a road of 300 triggers inserted in the order they lie (one every
// 2 units, beside the column and across its way): every true pair is found as it goes, with a
// short column (a few triggers near it) and a long one (many).
TEST(LayerBroadphaseTest, AColumnRunningAlongARoadOfTriggersMeetsEveryOneItTouches) {
    for (const int length : {40, 200}) {
        SCOPED_TRACE(length);
        LayerMatrix matrix;
        matrix.Set(1, 1, false);
        LayerBroadphase broadphase;
        std::vector<std::unique_ptr<Thing>> road;
        for (int i = 0; i < 300; ++i) {
            auto t = std::make_unique<Thing>();
            t->layer = 2;
            t->trigger = true;
            const float z = 2.0f * static_cast<float>(i);
            const float x = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 4.0f : -4.0f);  // across, beside
            const float half = i % 3 == 0 ? 5.0f : 0.7f;
            t->min = {x - half, 0.0f, z - 0.2f};
            t->max = {x + half, 2.0f, z + 0.2f};
            broadphase.Insert(t->leaf, t->layer, t->trigger, t->min, t->max, t.get());
            road.push_back(std::move(t));
        }
        auto column = Column(broadphase, length, 0.0f);
        for (int frame = 0; frame < 120; ++frame) {
            const auto pairs = StepAndFindPairs(broadphase, matrix, column,
                                                {0.0f, 0.0f, frame == 0 ? 0.0f : 5.3f});
            for (const auto& a : column) {
                for (const auto& b : road) {
                    if (Meet(*a, *b)) {
                        EXPECT_TRUE(pairs.contains(std::minmax<void*>(a.get(), b.get())))
                            << "frame " << frame << ": a true pair was missed";
                    }
                }
            }
        }
    }
}

TEST(LayerBroadphaseTest, TriggersOfEveryLengthAlongTheColumnAreMet) {
    // Beside the short triggers across the road, some as long as a stretch of it (a kerb) that
    // start far behind the column's head.
    LayerMatrix matrix;
    matrix.Set(1, 1, false);
    LayerBroadphase broadphase;
    std::vector<std::unique_ptr<Thing>> road;
    auto trigger = [&](float x, float fromZ, float toZ) {
        auto t = std::make_unique<Thing>();
        t->layer = 2;
        t->trigger = true;
        t->min = {x - 0.5f, 0.0f, fromZ};
        t->max = {x + 0.5f, 2.0f, toZ};
        broadphase.Insert(t->leaf, t->layer, t->trigger, t->min, t->max, t.get());
        road.push_back(std::move(t));
    };
    for (int i = 0; i < 40; ++i) {
        trigger(static_cast<float>(i % 3 - 1) * 1.5f, 3.0f * static_cast<float>(i),
                3.0f * i + 0.4f);
    }
    trigger(-1.35f, -80.0f, 2.0f);
    trigger(1.35f, -60.0f, 60.0f);
    trigger(0.45f, -30.0f, -9.0f);
    auto column = Column(broadphase, 96, 30.0f);
    // At a walk, so that the leaves found near it serve several frames, and far enough to
    // leave them behind.
    int meetings = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const auto pairs =
            StepAndFindPairs(broadphase, matrix, column, {0.0f, 0.0f, frame == 0 ? 0.0f : 0.7f});
        for (const auto& a : column) {
            for (const auto& b : road) {
                if (Meet(*a, *b)) {
                    ++meetings;
                    EXPECT_TRUE(pairs.contains(std::minmax<void*>(a.get(), b.get())))
                        << "frame " << frame << ": a true pair was missed at z " << a->min.z();
                }
            }
        }
    }
    EXPECT_GT(meetings, 1000);
}

}  // namespace

// Boxes kept relative to groups that move (most rounds a step, some rounds not at all, with and
// without moves of their own) are found
// where the group has taken them, in trees (queries of long lists, pair searches against a short
// list) and in walked lists alike.
TEST(LayerBroadphaseTest, BoxesOfAMovingGroupAreFoundWhereTheGroupHasTakenThem) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f);
    LayerMatrix matrix;
    LayerBroadphase broadphase;
    struct Grouped {
        Thing thing;  // min and max relative to its group
        std::uint32_t group = 0;
    };
    std::vector<btVector3> offsets{{0, 0, 0}, {0, 0, 0}, {30, 0, 0}};
    broadphase.SetGroupOffset(1, offsets[1]);
    broadphase.SetGroupOffset(2, offsets[2]);
    std::vector<std::unique_ptr<Grouped>> things;
    for (int i = 0; i < 120; ++i) {
        auto g = std::make_unique<Grouped>();
        g->group = i % 4 != 0 ? 1u : (i % 8 == 0 ? 2u : 0u);
        // Group 1: a long plain list (walked, and a tree for queries); group 2 and the world:
        // triggers on another layer, short enough to be searched as a tree.
        g->thing.layer = g->group == 1 ? 1 : 2;
        g->thing.trigger = g->group != 1;
        const btVector3 at(coordinate(random), 0.0f, coordinate(random));
        g->thing.min = at - btVector3(0.5f, 0.5f, 0.5f);
        g->thing.max = at + btVector3(0.5f, 0.5f, 0.5f);
        broadphase.Insert(g->thing.leaf, g->thing.layer, g->thing.trigger, g->thing.min,
                          g->thing.max, g.get(), g->group);
        things.push_back(std::move(g));
    }
    auto world = [&](const Grouped& g) {
        Thing t;
        t.min = g.thing.min + offsets[g.group];
        t.max = g.thing.max + offsets[g.group];
        return t;
    };
    for (int round = 0; round < 40; ++round) {
        for (std::uint32_t group : {1u, 2u}) {
            if (round % 4 != 3) {
                offsets[group] += btVector3(step(random), 0.0f, step(random) + 0.3f);
                broadphase.SetGroupOffset(group, offsets[group]);
            }
        }
        // Boxes move on their own in even rounds only, so that odd rounds move whole groups.
        for (auto& g : things) {
            if (round % 2 == 0 && random() % 8 == 0) {
                const btVector3 move(step(random), 0.0f, step(random));
                g->thing.min += move;
                g->thing.max += move;
                broadphase.Move(g->thing.leaf, g->thing.min, g->thing.max, move);
            }
        }
        std::vector<std::pair<void*, void*>> found;
        broadphase.FindTriggerPairs(matrix, found);
        std::set<std::pair<void*, void*>> pairs;
        for (auto [a, b] : found) {
            pairs.insert(std::minmax(a, b));
        }
        Thing probe;
        probe.min = btVector3(coordinate(random), -1.0f, coordinate(random)) + offsets[1];
        probe.max = probe.min + btVector3(4.0f, 2.0f, 4.0f);
        std::vector<void*> hits;
        broadphase.Query(probe.min, probe.max, LayerMask::Of({1, 2}), hits);
        for (std::size_t i = 0; i < things.size(); ++i) {
            const Thing a = world(*things[i]);
            if (Meet(a, probe)) {
                EXPECT_NE(std::find(hits.begin(), hits.end(), things[i].get()), hits.end())
                    << "round " << round << ": a query missed a box";
            }
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                if ((things[i]->thing.trigger || things[j]->thing.trigger) &&
                    Meet(a, world(*things[j]))) {
                    EXPECT_TRUE(
                        pairs.contains(std::minmax<void*>(things[i].get(), things[j].get())))
                        << "round " << round << ": a true pair was missed";
                }
            }
        }
    }
}
