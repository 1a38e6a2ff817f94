/*
 * Runs loops through a WorkerPool and compares what they leave behind with what a plain loop would
 * give. ParallelFor cuts a count into numbered chunks and hands the body each chunk's number and
 * its half-open range. Most bodies here write without a lock, which works because each chunk
 * touches only its own items or its own slot. The results are read as soon as ParallelFor returns,
 * so it must not return before the last chunk has finished. Each pool is used for several loops in
 * turn, which also shows that one loop leaves nothing behind that upsets the next.
 */
#include "platform/base/WorkerPool.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

TEST(WorkerPoolTest, EveryChunkRunsOnceWithItsOwnRangeWhateverTheWorkers) {
    struct Case {
        unsigned workers;
        std::size_t count;
        std::size_t chunkSize;
    };
    // The cases cover a pool without workers, an empty loop, fewer items than one chunk, exactly
    // one full chunk, and 65 items in chunks of 64, where the last chunk holds a single item.
    for (const Case c : {Case{0, 10, 3}, Case{3, 0, 4}, Case{3, 1, 4}, Case{3, 1000, 7},
                         Case{7, 64, 64}, Case{2, 65, 64}}) {
        WorkerPool pool(c.workers);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> hits(c.count, 0);
            std::vector<int> chunkOf(c.count, -1);
            pool.ParallelFor(c.count, c.chunkSize,
                             [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                 for (std::size_t i = begin; i < end; ++i) {
                                     ++hits[i];
                                     chunkOf[i] = static_cast<int>(chunk);
                                 }
                             });
            for (std::size_t i = 0; i < c.count; ++i) {
                ASSERT_EQ(hits[i], 1) << "workers " << c.workers << ", item " << i;
                // Chunk numbers follow from the position alone: with 10 items in chunks of 3, item
                // 9 is alone in chunk 3.
                ASSERT_EQ(chunkOf[i], static_cast<int>(i / c.chunkSize));
            }
        }
    }
}

TEST(WorkerPoolTest, PerChunkResultsMergedInOrderMatchASerialLoop) {
    WorkerPool pool(4);
    std::vector<long> values(5000);
    std::iota(values.begin(), values.end(), 1);
    const std::size_t chunkSize = 37;
    for (int round = 0; round < 50; ++round) {
        // 5000 items in chunks of 37 make 136 chunks, the last with 5 items. All slots exist
        // before the loop starts, so the outer vector never moves while threads append to their
        // own parts.
        std::vector<std::vector<long>> parts(WorkerPool::ChunkCount(values.size(), chunkSize));
        pool.ParallelFor(values.size(), chunkSize,
                         [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                             for (std::size_t i = begin; i < end; ++i) {
                                 if (values[i] % 3 == 0) {
                                     parts[chunk].push_back(values[i] * 2);
                                 }
                             }
                         });
        std::vector<long> merged;
        // Joining by chunk number, not by order of completion, is what makes the result equal to
        // the serial one.
        for (const auto& part : parts) {
            merged.insert(merged.end(), part.begin(), part.end());
        }
        std::vector<long> serial;
        for (long v : values) {
            if (v % 3 == 0) {
                serial.push_back(v * 2);
            }
        }
        ASSERT_EQ(merged, serial);
    }
}

TEST(WorkerPoolTest, AThrowingChunkIsRethrownAfterTheOthersAndThePoolGoesOn) {
    for (unsigned workers : {0u, 3u}) {
        WorkerPool pool(workers);
        std::vector<int> hits(100, 0);
        EXPECT_THROW(pool.ParallelFor(100, 10,
                                      [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                          for (std::size_t i = begin; i < end; ++i) {
                                              ++hits[i];
                                          }
                                          if (chunk == 4) {
                                              throw std::runtime_error("chunk 4");
                                          }
                                      }),
                     std::runtime_error);
        // Chunk 4 throws only after counting its own items, so 100 is reached only if the other
        // nine chunks ran too.
        EXPECT_EQ(std::accumulate(hits.begin(), hits.end(), 0), 100);
        int after = 0;
        pool.ParallelFor(10, 1, [&](std::size_t, std::size_t, std::size_t) {
            // All chunks share this counter, so it needs a lock; the mutex is static so that each
            // call locks the same one.
            static std::mutex mutex;
            std::lock_guard lock(mutex);
            ++after;
        });
        EXPECT_EQ(after, 10);
    }
}

TEST(WorkerPoolTest, ALoopAskedForInsideAChunkRunsOnThatThread) {
    WorkerPool pool(3);
    std::vector<int> sums(8, 0);
    pool.ParallelFor(8, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
        // The inner loop must stay on the thread of its outer chunk. This lets it add to
        // sums[chunk] without a lock, and no chunk has to wait for workers that are themselves
        // busy with outer chunks. Its five ranges of 2 add up to 10.
        const auto outer = std::this_thread::get_id();
        pool.ParallelFor(10, 2, [&](std::size_t, std::size_t begin, std::size_t end) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            sums[chunk] += static_cast<int>(end - begin);
        });
    });
    EXPECT_EQ(sums, std::vector<int>(8, 10));
}

}  // namespace
}  // namespace platform
