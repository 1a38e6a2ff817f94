#pragma once
// Queries on arrays (std::array), called with the array first; the same as the list queries
// (ListExtensions.h) plus ForEach and ToList:
//
//   auto doubled = Map(lanes, [](float x) { return 2 * x; });   // std::array of the same size
//
// Map and FlatMap keep the array's length, so they give a std::array. Filter's length is only
// known at run time, which a std::array cannot hold: it gives a std::vector. A missing array is
// a null pointer, accepted by IsNullOrEmpty and IsNotNullAndNotEmpty only.

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/core/CollectionQueries.h"

namespace TarskGameKit {
inline namespace ArrayExtensions {

template <typename T, std::size_t N, std::predicate<const T&> F>
std::vector<T> Filter(const std::array<T, N>& array, F&& lambda) {
    std::vector<T> out;
    for (const T& element : array) {
        if (std::invoke(lambda, element)) {
            out.push_back(element);
        }
    }
    return out;
}

template <typename T, std::size_t N, std::invocable<const T&> F>
std::array<T, N> Map(const std::array<T, N>& array, F&& lambda) {
    // A braced list runs its initialisers in order.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<T, N>{T(std::invoke(lambda, array[I]))...};
    }
    (std::make_index_sequence<N>());
}

template <typename T, std::size_t N, std::invocable<const T&> F>
auto FlatMap(const std::array<T, N>& array, F&& lambda)
    -> std::array<std::decay_t<std::invoke_result_t<F&, const T&>>, N> {
    using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<R, N>{R(std::invoke(lambda, array[I]))...};
    }
    (std::make_index_sequence<N>());
}

template <typename T, std::size_t N, std::invocable<const T&> F>
void ForEach(const std::array<T, N>& array, F&& lambda) {
    for (const T& element : array) {
        std::invoke(lambda, element);
    }
}

template <typename T, std::size_t N>
std::vector<T> ToList(const std::array<T, N>& array) {
    return std::vector<T>(array.begin(), array.end());
}

template <typename T, std::size_t N>
T First(const std::array<T, N>& array) {
    return detail::FirstOrDefault(array);
}
template <typename T, std::size_t N, std::predicate<const T&> P>
T First(const std::array<T, N>& array, P&& ifLambda) {
    return detail::FirstOrDefault(array, ifLambda);
}
template <typename T, std::size_t N, std::invocable F>
T FirstOrElse(const std::array<T, N>& array, F&& defaultLambda) {
    return detail::FirstOrCall(array, defaultLambda);
}
template <typename T, std::size_t N, std::predicate<const T&> P, std::invocable F>
T FirstOrElse(const std::array<T, N>& array, P&& ifLambda, F&& defaultLambda) {
    return detail::FirstOrCall(array, ifLambda, defaultLambda);
}

template <typename T, std::size_t N>
T Get(const std::array<T, N>& array, std::ptrdiff_t index) {
    return detail::AtOrDefault(array, index);
}
template <typename T, std::size_t N, std::invocable F>
T GetOrElse(const std::array<T, N>& array, std::ptrdiff_t index, F&& defaultLambda) {
    return detail::AtOrCall(array, index, defaultLambda);
}

template <typename T, std::size_t N>
bool IsEmpty(const std::array<T, N>& /*array*/) {
    return N == 0;
}
template <typename T, std::size_t N>
bool IsNotEmpty(const std::array<T, N>& /*array*/) {
    return N != 0;
}
template <typename T, std::size_t N>
bool IsNullOrEmpty(const std::array<T, N>* array) {
    return array == nullptr || N == 0;
}
template <typename T, std::size_t N>
bool IsNotNullAndNotEmpty(const std::array<T, N>* array) {
    return !IsNullOrEmpty(array);
}

}  // namespace ArrayExtensions
}  // namespace TarskGameKit
