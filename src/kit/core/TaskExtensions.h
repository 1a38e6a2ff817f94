#pragma once
// Waits that absorb the failure of what they wait for, on the engine's coroutines:
//
//   Catch(SendScore());                          // returns at once; a failure leaves no trace
//   auto name = co_await CatchToNull(FetchName());   // "" if FetchName fails
//
// Both wait cooperatively on the main-loop scheduler; nothing is logged or re-raised.

#include <exception>
#include <optional>
#include <utility>

#include "platform/scene/Routine.h"

namespace TarskGameKit {

namespace detail {
template <typename T>
platform::Routine AwaitAndDrop(platform::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Dropped on purpose: the caller asked not to hear about it.
    }
}
}  // namespace detail

inline namespace TaskExtensions {

// Waits for `task` in the background (a detached routine) and drops its failure. Returns as
// soon as the task first waits.
template <typename T>
void Catch(platform::Task<T> task) {
    platform::StartDetached(detail::AwaitAndDrop(std::move(task)));
}

// The task's result, or the default of T (a null reference, 0, false) when it fails.
template <typename T>
platform::Task<T> CatchToNull(platform::Task<T> task) {
    std::optional<T> result;
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        // The default below stands for the failure.
    }
    co_return result ? std::move(*result) : T{};
}

}  // namespace TaskExtensions
}  // namespace TarskGameKit
