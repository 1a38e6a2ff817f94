#pragma once
// The queries that lists and arrays share (see ListExtensions.h, ArrayExtensions.h), written
// once over any random-access container. The default of an element type is its value-made
// value: a null reference, 0, false.

#include <concepts>
#include <cstddef>
#include <functional>
#include <ranges>

namespace TarskGameKit::detail {

template <std::ranges::random_access_range C>
using ElementOf = std::ranges::range_value_t<C>;

// The first element for which `test` holds, or nullptr; elements after it are not tested.
template <std::ranges::random_access_range C, typename P>
const ElementOf<C>* FindFirst(const C& collection, P& test) {
    for (const auto& element : collection) {
        if (std::invoke(test, element)) {
            return &element;
        }
    }
    return nullptr;
}

template <std::ranges::random_access_range C>
ElementOf<C> FirstOrDefault(const C& collection) {
    return std::ranges::empty(collection) ? ElementOf<C>{} : *std::ranges::begin(collection);
}

template <std::ranges::random_access_range C, typename P>
ElementOf<C> FirstOrDefault(const C& collection, P& test) {
    const auto* found = FindFirst(collection, test);
    return found != nullptr ? *found : ElementOf<C>{};
}

template <std::ranges::random_access_range C, typename F>
ElementOf<C> FirstOrCall(const C& collection, F& fallback) {
    return std::ranges::empty(collection) ? ElementOf<C>(std::invoke(fallback))
                                          : *std::ranges::begin(collection);
}

template <std::ranges::random_access_range C, typename P, typename F>
ElementOf<C> FirstOrCall(const C& collection, P& test, F& fallback) {
    const auto* found = FindFirst(collection, test);
    return found != nullptr ? *found : ElementOf<C>(std::invoke(fallback));
}

template <std::ranges::random_access_range C>
bool InRange(const C& collection, std::ptrdiff_t index) {
    return index >= 0 && index < static_cast<std::ptrdiff_t>(std::ranges::size(collection));
}

template <std::ranges::random_access_range C>
ElementOf<C> AtOrDefault(const C& collection, std::ptrdiff_t index) {
    return InRange(collection, index) ? std::ranges::begin(collection)[index] : ElementOf<C>{};
}

template <std::ranges::random_access_range C, typename F>
ElementOf<C> AtOrCall(const C& collection, std::ptrdiff_t index, F& fallback) {
    return InRange(collection, index) ? ElementOf<C>(std::ranges::begin(collection)[index])
                                      : ElementOf<C>(std::invoke(fallback));
}

}  // namespace TarskGameKit::detail
