#pragma once
// Callbacks chosen by whether a reference is present:
//
//   NotNull(target, [](Enemy* e) { e->Hit(); });     // the callback may take the value
//   NullOrElse(template_, [] { Warn(); }, [] {});
//
// Present and missing are the plain null test (see References.h): a platform::Ref to a
// removed object still counts as present. A callback for a present value is given the value
// when it takes one; callbacks that are not called may be empty.

#include <concepts>
#include <functional>
#include <utility>

#include "kit/core/References.h"

namespace TarskGameKit {

namespace detail {
template <typename F, typename V>
void CallWithValue(F&& lambda, const V& value) {
    if constexpr (std::invocable<F, const V&>) {
        std::invoke(std::forward<F>(lambda), value);
    } else {
        std::invoke(std::forward<F>(lambda));
    }
}
}  // namespace detail

inline namespace ObjectExtensions {

template <typename V, typename F>
void NotNull(const V& value, F&& trueLambda) {
    if (!IsMissing(value)) {
        detail::CallWithValue(std::forward<F>(trueLambda), value);
    }
}

template <typename V, typename F, typename G>
void NotNullOrElse(const V& value, F&& trueLambda, G&& falseLambda) {
    if (!IsMissing(value)) {
        detail::CallWithValue(std::forward<F>(trueLambda), value);
    } else {
        std::invoke(std::forward<G>(falseLambda));
    }
}

template <typename V, typename F>
void Null(const V& value, F&& trueLambda) {
    if (IsMissing(value)) {
        std::invoke(std::forward<F>(trueLambda));
    }
}

template <typename V, typename F, typename G>
void NullOrElse(const V& value, F&& trueLambda, G&& falseLambda) {
    if (IsMissing(value)) {
        std::invoke(std::forward<F>(trueLambda));
    } else {
        detail::CallWithValue(std::forward<G>(falseLambda), value);
    }
}

}  // namespace ObjectExtensions
}  // namespace TarskGameKit
