#pragma once
// Option-returning queries on any sequence (a range), walked once, in order:
//
//   if (auto last = LastOrNone(history); !last.IsNone()) { ... }
//   for (int id : SelectOptional(names, LookUpId)) { ... }     // lazy: runs on each walk
//
// The element is kept as it is: a null reference is a Some, not a None.

#include <concepts>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

#include "kit/core/Option.h"
#include "kit/core/SelectOptionalView.h"

namespace TarskGameKit {
inline namespace OptionEnumerableExtensions {

template <std::ranges::input_range R>
using SequenceOption = Option<std::ranges::range_value_t<R>>;

// The first element, or None when empty; nothing after the first is reached.
template <std::ranges::input_range R>
SequenceOption<R> FirstOrNone(R&& sequence) {
    auto it = std::ranges::begin(sequence);
    if (it == std::ranges::end(sequence)) {
        return None<>::Value();
    }
    return SequenceOption<R>(*it);
}

// The first element for which `predicate` holds; `predicate` runs until the first match.
template <std::ranges::input_range R, typename P>
requires std::predicate<P&, std::ranges::range_reference_t<R>> SequenceOption<R> FirstOrNone(
    R&& sequence, P&& predicate) {
    for (auto&& element : sequence) {
        if (std::invoke(predicate, element)) {
            return SequenceOption<R>(element);
        }
    }
    return None<>::Value();
}

// The last element, or None when empty. A sequence that can be walked backwards is read from
// its end; any other is walked to its end.
template <std::ranges::input_range R>
SequenceOption<R> LastOrNone(R&& sequence) {
    if constexpr (std::ranges::bidirectional_range<R> && std::ranges::common_range<R>) {
        if (std::ranges::empty(sequence)) {
            return None<>::Value();
        }
        return SequenceOption<R>(*std::ranges::prev(std::ranges::end(sequence)));
    } else {
        std::optional<std::ranges::range_value_t<R>> last;
        for (auto&& element : sequence) {
            last.emplace(element);
        }
        if (!last) {
            return None<>::Value();
        }
        return SequenceOption<R>(std::move(*last));
    }
}

// The contents of the Somes that `map` gives, lazily, in order (see SelectOptionalView.h).
// A sequence passed as a temporary is kept by the view; any other is referred to.
template <std::ranges::viewable_range R, typename F>
auto SelectOptional(R&& sequence, F&& map) {
    return SelectOptionalView<std::views::all_t<R>, std::decay_t<F>>(
        std::views::all(std::forward<R>(sequence)), std::forward<F>(map));
}

}  // namespace OptionEnumerableExtensions
}  // namespace TarskGameKit
