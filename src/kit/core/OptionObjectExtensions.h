#pragma once
// Wrapping one value in an option:
//
//   When(score, score > best)                  Some(score) when the condition holds
//   When(enemy, [](Enemy* e) { return e->IsAlive(); })
//   NoneIfNull(FindTarget())                   None for a missing reference
//
// NoneIfNull uses the plain null test (see References.h); a value that cannot be missing is
// always a Some.

#include <concepts>
#include <functional>

#include "kit/core/Option.h"
#include "kit/core/References.h"

namespace TarskGameKit {
inline namespace OptionObjectExtensions {

template <typename T, std::same_as<bool> B>
Option<T> When(const T& obj, B condition) {
    if (!condition) {
        return None<>::Value();
    }
    return Option<T>(obj);
}

// `predicate` runs once.
template <typename T, std::predicate<const T&> P>
Option<T> When(const T& obj, P&& predicate) {
    return When(obj, static_cast<bool>(std::invoke(predicate, obj)));
}

template <typename T>
Option<T> NoneIfNull(const T& obj) {
    if constexpr (NullableReference<T>) {
        if (IsMissing(obj)) {
            return None<>::Value();
        }
    }
    return Option<T>(obj);
}

}  // namespace OptionObjectExtensions
}  // namespace TarskGameKit
