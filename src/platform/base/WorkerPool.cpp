/*
 * Shares the chunks of one job at a time between the calling thread and a fixed set of workers.
 * Run publishes the job under mutex_ and raises generation_; each WorkerLoop that notices the new
 * number copies the job and joins the caller in TakeChunks. There nextChunk_ hands out indices and
 * remaining_ counts unfinished chunks. Run returns once remaining_ is zero, even if a worker is
 * still on its way out; busy_ makes the next Run wait for that worker.
 */
#include "platform/base/WorkerPool.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

thread_local bool WorkerPool::insideChunk_ = false;

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

// A frame's loops come a few hundred microseconds apart: a worker that waits this long for the
// next one awake finds it at once, where waking a sleeping thread takes tens of microseconds.
constexpr auto kWorkerSpin = std::chrono::microseconds(500);
// The caller, once it found no chunk left, waits for the last ones in flight.
constexpr auto kCallerSpin = std::chrono::milliseconds(2);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `done` until it holds or `limit` has passed; true when it holds.
template <typename Done>
bool SpinUntil(Done done, std::chrono::steady_clock::duration limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (unsigned polls = 1;; ++polls) {
        if (done()) {
            return true;
        }
        // The clock is read only on every 64th poll to keep polling cheap, so the wait can run
        // slightly past `limit`.
        Pause();
        if (polls % 64 == 0 && std::chrono::steady_clock::now() > until) {
            return false;
        }
    }
}

}  // namespace

WorkerPool::WorkerPool(unsigned workers) {
    if (!kHasThreads) {
        workers = 0;
    }
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back([this] { WorkerLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        // Setting the flag under the lock keeps it from falling between a worker's test of
        // `called` and its wait, where the notification would be lost.
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::Run(const Job& job) {
    std::lock_guard run(runMutex_);
    bool wakeSleepers = false;
    {
        std::unique_lock lock(mutex_);
        // A worker that woke late for the last job may still be looking at it: the chunk
        // counter is reset only once it has left.
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = job;
        error_ = nullptr;
        // Reset too early, this would let a late worker draw chunk 0 of the new job and run it
        // with the old fn and context.
        nextChunk_.store(0, std::memory_order_relaxed);
        remaining_.store(job.chunks, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        // A worker not counted here tests generation_ again under mutex_ before it sleeps, so
        // skipping the notification strands nobody.
        wakeSleepers = sleeping_ > 0;
    }
    if (wakeSleepers) {
        wake_.notify_all();
    }
    TakeChunks(job);
    const auto finished = [this] { return remaining_.load(std::memory_order_acquire) == 0; };
    // The result is ignored because the wait below tests the same condition; spinning only tries
    // to avoid blocking.
    SpinUntil(finished, kCallerSpin);
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, finished);
        error = error_;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void WorkerPool::TakeChunks(const Job& job) {
    // Makes a nested ParallelFor run inline; through Run it would block on runMutex_, which the
    // outer Run holds until this chunk ends.
    insideChunk_ = true;
    for (;;) {
        const std::size_t chunk = nextChunk_.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= job.chunks) {
            break;
        }
        try {
            job.fn(job.context, chunk);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) {
                error_ = std::current_exception();
            }
        }
        // fetch_sub returns the value before the subtraction, so 1 marks the last chunk. Failed
        // chunks count down too, or Run would wait forever.
        if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_all();
        }
    }
    insideChunk_ = false;
}

void WorkerPool::WorkerLoop() {
    std::uint64_t seen = 0;
    const auto called = [&] {
        return stopping_.load(std::memory_order_relaxed) ||
               generation_.load(std::memory_order_acquire) != seen;
    };
    for (;;) {
        SpinUntil(called, kWorkerSpin);
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!called()) {
                ++sleeping_;
                wake_.wait(lock, called);
                --sleeping_;
            }
            if (stopping_.load(std::memory_order_relaxed)) {
                return;
            }
            seen = generation_.load(std::memory_order_relaxed);
            // The job may already be finished and its context gone. nextChunk_ is then past
            // job.chunks, so TakeChunks leaves without calling fn.
            job = job_;
            ++busy_;
        }
        TakeChunks(job);
        {
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) {
                done_.notify_all();
            }
        }
    }
}

namespace {

unsigned DefaultWorkers() {
    if (!kHasThreads) {
        return 0;
    }
    if (const char* text = std::getenv("SQUADRUSH_WORKERS")) {
        const std::string_view value(text);
        unsigned count = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
        // The end check refuses trailing text: "4x" parses as 4 but stops at the x.
        if (error == std::errc{} && end == value.data() + value.size() && count <= 64) {
            return count;
        }
        std::fprintf(stderr,
                     "SQUADRUSH_WORKERS: '%s' is not a worker count from 0 to 64; using the "
                     "machine's default\n",
                     text);
    }
    // hardware_concurrency may return 0; raising it to 1 keeps cores - 1 from wrapping. 4 cores
    // give 3 workers, 16 give 7.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(cores - 1, 7u);
}

}  // namespace

WorkerPool& SharedWorkers() {
    static WorkerPool pool(DefaultWorkers());
    return pool;
}

}  // namespace platform
