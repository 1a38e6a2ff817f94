#pragma once
// Timed routines and asynchronous waits as C++20 coroutines, all run by one main-loop scheduler.
//
//   Routine Blink() { co_await Seconds{0.5f}; ...; co_await NextFrame{}; ... }
//   Task<int> Load() { co_await NextFrame{}; co_return 7; }      // awaitable: int n = co_await
//   Load();
//
// A routine started by a component (Component::StartRoutine) belongs to that component's scene
// object and ends with it. Seconds are game seconds (scaled by the time scale). Continuations
// always run on the main thread, inside the scheduler's tick or inside StartRoutine.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/Coroutine.h"

namespace platform {

class SceneObject;
class Log;

// Suspends for a number of game seconds (0 or less: until the next tick).
struct Seconds {
    float value;
};
// Suspends until the next frame's routine tick.
struct NextFrame {};

struct PromiseBase {
    std::uint64_t chain = 0;  // the scheduler entry of the routine this coroutine runs in
    std::exception_ptr error;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler that awaits register with: the engine's, while it runs.
    static RoutineScheduler& Current();
    static bool HasCurrent() { return current_ != nullptr; }
    void MakeCurrent() { current_ = this; }

    // Takes over the (not yet started) root coroutine and runs it up to its first wait.
    // With an owner, the routine ends when the owner is removed.
    void Start(std::coroutine_handle<> root, PromiseBase& promise,
               const std::shared_ptr<SceneObject>& owner);
    // Sets the clock of the frame that begins (game time, 1-based frame number).
    void SetClock(double now, long frame) {
        now_ = now;
        frame_ = frame;
    }
    // Resumes every routine whose wait is over, in the order they were started; `now` is the
    // game time of this frame. Only the routines that are due (and those of removed owners)
    // cost anything: a crowd of long waits is not walked every frame.
    void Tick(double now, long frame);
    // The object is being removed: its routines end at the next tick, or earlier should one
    // come due (never while it runs).
    void OwnerRemoved(const SceneObject& owner);
    // Ends every routine owned by this object.
    void StopOwnedBy(const SceneObject* owner);
    void StopAll();
    // Routines still running.
    std::size_t Count() const { return entries_.size() - retired_.size(); }
    void SetLog(Log* log) { log_ = log; }

    double now() const { return now_; }
    long frame() const { return frame_; }
    void WaitUntil(std::uint64_t chain, std::coroutine_handle<> resumePoint, double wakeTime,
                   long wakeFrame);

private:
    struct Entry {
        std::uint64_t id;
        std::coroutine_handle<> root;
        PromiseBase* promise;
        std::weak_ptr<SceneObject> owner;
        const SceneObject* ownerAddress = nullptr;
        std::coroutine_handle<> resumePoint;
        double wakeTime = 0;
        long wakeFrame = 0;
        bool waiting = false;
        bool finished = false;  // its frame is destroyed; the entry goes at the end of the tick
    };
    // A wait in the wake queue, earliest first; stale once its entry has moved on.
    struct Wake {
        double time;
        std::uint64_t id;
        friend bool operator>(const Wake& a, const Wake& b) {
            return a.time != b.time ? a.time > b.time : a.id > b.id;
        }
    };
    Entry* Find(std::uint64_t id);
    // Resumes the entry; returns false when the routine has finished (and is destroyed).
    bool Resume(Entry& entry);
    bool OwnerGone(const Entry& entry) const;
    // Destroys the routine's frame and retires its entry.
    void Finish(Entry& entry);
    void FinishRoutinesOfRemovedOwners();
    void EraseRetired();

    static inline RoutineScheduler* current_ = nullptr;
    std::unordered_map<std::uint64_t, std::unique_ptr<Entry>> entries_;  // by id
    std::vector<std::uint64_t> retired_;  // finished entries still stored
    std::priority_queue<Wake, std::vector<Wake>, std::greater<>> wakes_;
    std::unordered_map<const SceneObject*, std::vector<std::uint64_t>> byOwner_;
    std::vector<const SceneObject*> removedOwners_;
    std::vector<std::uint64_t> due_;
    std::vector<Wake> notYet_;
    std::uint64_t nextId_ = 1;
    double now_ = 0;
    long frame_ = 0;
    Log* log_ = nullptr;
};

template <typename P>
concept SchedulablePromise = std::is_base_of_v<PromiseBase, P>;

// co_await Seconds{...}
struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <SchedulablePromise P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& s = RoutineScheduler::Current();
        s.WaitUntil(h.promise().chain, h, s.now() + seconds, s.frame() + 1);
    }
    void await_resume() const noexcept {}
};
// co_await NextFrame{}
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    template <SchedulablePromise P>
    void await_suspend(std::coroutine_handle<P> h) const {
        auto& s = RoutineScheduler::Current();
        s.WaitUntil(h.promise().chain, h, s.now(), s.frame() + 1);
    }
    void await_resume() const noexcept {}
};

namespace detail {

template <typename Derived>
struct TaskPromiseCommon : PromiseBase {
    std::coroutine_handle<> continuation;

    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<Derived> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        return Final{};
    }
    void unhandled_exception() { this->error = std::current_exception(); }
    SecondsAwaiter await_transform(Seconds s) { return {s.value}; }
    NextFrameAwaiter await_transform(NextFrame) { return {}; }
    template <typename A>
    A&& await_transform(A&& awaitable) {
        return std::forward<A>(awaitable);
    }
};

template <typename T>
struct TaskPromise : TaskPromiseCommon<TaskPromise<T>> {
    std::optional<T> value;
    auto get_return_object();
    void return_value(T v) { value.emplace(std::move(v)); }
};
template <>
struct TaskPromise<void> : TaskPromiseCommon<TaskPromise<void>> {
    auto get_return_object();
    void return_void() {}
};

}  // namespace detail

// A lazily started coroutine with a result; awaitable from another Task or Routine, or started
// as a root routine on the scheduler.
template <typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool await_ready() const noexcept { return false; }
    template <SchedulablePromise P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) {
        handle_.promise().chain = awaiting.promise().chain;
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() {
        auto& p = handle_.promise();
        if (p.error) {
            std::rethrow_exception(p.error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*p.value);
        }
    }

    // Hands the frame over to the scheduler as a root routine and runs it to its first wait.
    void StartOn(RoutineScheduler& scheduler, const std::shared_ptr<SceneObject>& owner) {
        auto h = std::exchange(handle_, {});
        scheduler.Start(h, h.promise(), owner);
    }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
template <typename T>
auto TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline auto TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

// A timed routine: a Task without a result.
using Routine = Task<void>;

// Starts a routine that belongs to no object (it runs until it finishes or the scheduler ends).
void StartDetached(Routine routine);

}  // namespace platform
