// Pooled objects: blocks of one type side by side, a freed block handed out next, alignment
// kept across chunks, and shared and weak pointers that behave as std::make_shared's.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "SceneFixture.h"
#include "platform/scene/PooledAlloc.h"

namespace {

using platform::BlockPool;
using platform::MakePooled;

struct alignas(64) Wide {
    float values[20];
};

TEST(BlockPool, BlocksLieSideBySideAndKeepTheirAlignmentAcrossChunks) {
    BlockPool pool(sizeof(Wide), alignof(Wide));
    EXPECT_EQ(pool.blockSize() % 64, 0u);
    std::set<void*> blocks;
    std::uintptr_t last = 0;
    int adjacent = 0;
    for (int i = 0; i < 1000; ++i) {  // several chunks
        void* block = pool.Allocate();
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(at % 64, 0u);
        adjacent += at == last + pool.blockSize() ? 1 : 0;
        last = at;
        EXPECT_TRUE(blocks.insert(block).second) << "a block handed out twice";
    }
    // All but the first block of each chunk follow the one before.
    EXPECT_GT(adjacent, 990);
    for (void* block : blocks) {
        pool.Free(block);
    }
}

TEST(BlockPool, TheLastFreedBlockIsTheNextHandedOut) {
    BlockPool pool(24, 8);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_NE(pool.Allocate(), a);
    pool.Free(nullptr);  // ignored
}

struct Counted : std::enable_shared_from_this<Counted> {
    explicit Counted(int& alive, int value) : alive_(alive), value(value) { ++alive_; }
    ~Counted() { --alive_; }
    int& alive_;
    int value;
};

TEST(MakePooled, SharedAndWeakPointersBehaveAsMakeShared) {
    int alive = 0;
    std::weak_ptr<Counted> watcher;
    {
        auto object = MakePooled<Counted>(alive, 7);
        EXPECT_EQ(object->value, 7);
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(object->shared_from_this(), object);
        watcher = object;
    }
    // Destroyed with its last owner; the weak pointer only sees it gone.
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(watcher.expired());
    watcher.reset();
    // Made one after another, objects of one type lie together (unless the sanitizers are on).
    auto first = MakePooled<Counted>(alive, 1);
    auto second = MakePooled<Counted>(alive, 2);
    const auto gap = reinterpret_cast<std::uintptr_t>(second.get()) -
                     reinterpret_cast<std::uintptr_t>(first.get());
#ifndef SQUADRUSH_POOLS_OFF
    EXPECT_LT(gap, 2 * sizeof(Counted) + 64);
#endif
    (void)gap;
    EXPECT_EQ(alive, 2);
}

TEST(MakePooled, ComponentsOfOneTypeLieTogetherNotEachAfterItsObject) {
    // Scene objects made in a row, each with a component: the components follow each other
    // closer than an object's size, so a walk over them reads them side by side.
    platform::Engine engine;
    std::vector<const scene_test::Recorder*> recorders;
    for (int i = 0; i < 64; ++i) {
        recorders.push_back(&engine.scene().CreateObject("Part").Add<scene_test::Recorder>());
    }
    int close = 0;
    for (std::size_t i = 1; i < recorders.size(); ++i) {
        const auto step = reinterpret_cast<std::uintptr_t>(recorders[i]) -
                          reinterpret_cast<std::uintptr_t>(recorders[i - 1]);
        close += step < sizeof(scene_test::Recorder) + sizeof(platform::SceneObject) / 2 ? 1 : 0;
    }
#ifndef SQUADRUSH_POOLS_OFF
    // Only where a new chunk starts does one jump.
    EXPECT_GE(close, 60);
#endif
    (void)close;
}

}  // namespace
