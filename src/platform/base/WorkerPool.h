#pragma once
// WorkerPool: a few threads that share a frame's heavy loops (posing a crowd, building its draw
// lists). ParallelFor cuts [0, count) into chunks that the calling thread and the workers take
// in turn, and returns once every chunk is done. A chunk knows its index, so a loop writes its
// results to per-chunk outputs and merges them in chunk order afterwards: what a loop produces
// never depends on the threads, only on the chunk size.
//
// Between loops the workers wait awake for half a millisecond (the loops of one frame come
// closer than that), then sleep until the next loop. In a build without threads (the browser's),
// with SQUADRUSH_WORKERS=0 in the environment, or for a loop of a single chunk, everything runs on
// the calling thread. A ParallelFor from inside a chunk runs on the thread that asked.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkerPool {
public:
    // `workers` threads beside the caller (0: the caller does everything; always 0 in a build
    // without threads).
    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned workerCount() const { return static_cast<unsigned>(threads_.size()); }

    static std::size_t ChunkCount(std::size_t count, std::size_t chunkSize) {
        return chunkSize == 0 ? 0 : (count + chunkSize - 1) / chunkSize;
    }

    // Calls fn(chunk, begin, end) for every chunk of `chunkSize` items of [0, count), on any
    // thread, each chunk once. The first exception a chunk throws is rethrown here once all
    // chunks are done.
    template <typename Fn>
    void ParallelFor(std::size_t count, std::size_t chunkSize, Fn&& fn) {
        const std::size_t chunks = ChunkCount(count, chunkSize);
        if (chunks == 0) {
            return;
        }
        auto call = [&fn, count, chunkSize](std::size_t chunk) {
            const std::size_t begin = chunk * chunkSize;
            fn(chunk, begin, begin + chunkSize < count ? begin + chunkSize : count);
        };
        if (chunks == 1 || threads_.empty() || insideChunk_) {
            // Like the threads: every chunk runs, the first failure is rethrown at the end.
            std::exception_ptr error;
            for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
                try {
                    call(chunk);
                } catch (...) {
                    if (!error) {
                        error = std::current_exception();
                    }
                }
            }
            if (error) {
                std::rethrow_exception(error);
            }
            return;
        }
        Run({[](void* context, std::size_t chunk) {
                 (*static_cast<decltype(call)*>(context))(chunk);
             },
             &call, chunks});
    }

private:
    using ChunkFn = void (*)(void* context, std::size_t chunk);
    struct Job {
        ChunkFn fn = nullptr;
        void* context = nullptr;
        std::size_t chunks = 0;
    };
    void Run(const Job& job);
    void WorkerLoop();
    // Takes chunks of `job` until none is left.
    void TakeChunks(const Job& job);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::mutex runMutex_;  // one job at a time
    // Written under mutex_: the job and its generation (read by spinning workers without it),
    // the workers still inside a job, those asleep, and the stop.
    Job job_;
    std::atomic<std::uint64_t> generation_{0};
    unsigned busy_ = 0;
    unsigned sleeping_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> nextChunk_{0};
    std::atomic<std::size_t> remaining_{0};
    std::exception_ptr error_;
    static thread_local bool insideChunk_;
};

// The process's pool: one thread fewer than the machine's cores (at most 7), or the count in
// SQUADRUSH_WORKERS; none in a build without threads.
WorkerPool& SharedWorkers();

}  // namespace platform
