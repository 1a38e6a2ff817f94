#pragma once
// LazyData<T>: an immutable snapshot of a value obtained asynchronously: still loading,
// failed, present, or empty. Made only through its four factories:
//
//   auto profile = LazyData<Profile>::Loading();
//   profile = LazyData<Profile>::Data(loaded);       // a new snapshot replaces the old
//   Profile p = co_await profile.AwaitDataOrNull();  // inside a platform::Task
//
// Value() is the default of T (a null reference, 0, false) unless made by Data. isEmpty():
// not loading, no error and no value, that is a missing reference or, for a T that cannot be
// missing, a snapshot that was not made by Data.

#include <exception>
#include <utility>

#include "kit/core/References.h"
#include "platform/scene/Routine.h"

namespace TarskGameKit {

template <typename T>
class LazyData {
public:
    static LazyData Loading() { return LazyData(true, nullptr, T{}, false); }
    static LazyData Error(std::exception_ptr exception) {
        return LazyData(false, std::move(exception), T{}, false);
    }
    static LazyData Data(T data) { return LazyData(false, nullptr, std::move(data), true); }
    static LazyData Empty() { return LazyData(false, nullptr, T{}, false); }

    bool IsLoading() const { return isLoading_; }
    // Why obtaining the value failed; null when it did not.
    const std::exception_ptr& Exception() const { return exception_; }
    const T& Value() const { return value_; }

    bool isEmpty() const {
        if (isLoading_ || exception_) {
            return false;
        }
        if constexpr (NullableReference<T>) {
            return IsMissing(value_);
        } else {
            return !hasData_;
        }
    }

    // Value() once the snapshot is not loading: at once when it is not, else it yields a frame
    // at a time; a snapshot never changes, so a Loading() one keeps waiting until its routine
    // ends. A held error is not raised: the result is then the default of T.
    platform::Task<T> AwaitDataOrNull() const { return WaitFor(*this); }

private:
    LazyData(bool isLoading, std::exception_ptr exception, T value, bool hasData)
        : isLoading_(isLoading),
          exception_(std::move(exception)),
          value_(std::move(value)),
          hasData_(hasData) {}

    // Takes a copy, so that the wait does not depend on the snapshot it was asked of.
    static platform::Task<T> WaitFor(LazyData snapshot) {
        while (snapshot.IsLoading()) {
            co_await platform::NextFrame{};
        }
        co_return snapshot.Value();
    }

    bool isLoading_;
    std::exception_ptr exception_;
    T value_;
    bool hasData_;
};

}  // namespace TarskGameKit
