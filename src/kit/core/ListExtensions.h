#pragma once
// Queries on lists (std::vector), called with the list first:
//
//   auto alive = Filter(soldiers, [](Soldier* s) { return s->IsAlive(); });
//   Soldier* leader = First(soldiers);           // nullptr when empty
//   int third = Get(counts, 2);                  // 0 when out of range
//
// Results are new lists in input order; the default of an element type is a null reference,
// 0 or false. A missing list is a null pointer and only IsNullOrEmpty and IsNotNullAndNotEmpty
// accept one: the others take the list by reference, so passing a missing one does not build.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "kit/core/CollectionQueries.h"

namespace TarskGameKit {
inline namespace ListExtensions {

// The elements for which `lambda` holds, in order; `lambda` runs once per element.
template <typename T, std::predicate<const T&> F>
std::vector<T> Filter(const std::vector<T>& list, F&& lambda) {
    std::vector<T> out;
    for (const T& element : list) {
        if (std::invoke(lambda, element)) {
            out.push_back(element);
        }
    }
    return out;
}

// lambda(element) for each element.
template <typename T, std::invocable<const T&> F>
std::vector<T> Map(const std::vector<T>& list, F&& lambda) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const T& element : list) {
        out.push_back(std::invoke(lambda, element));
    }
    return out;
}

// lambda(element) for each element, of the type lambda returns; one result per element.
template <typename T, std::invocable<const T&> F>
auto FlatMap(const std::vector<T>& list, F&& lambda)
    -> std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> out;
    out.reserve(list.size());
    for (const T& element : list) {
        out.push_back(std::invoke(lambda, element));
    }
    return out;
}

template <typename T>
T First(const std::vector<T>& list) {
    return detail::FirstOrDefault(list);
}
template <typename T, std::predicate<const T&> P>
T First(const std::vector<T>& list, P&& ifLambda) {
    return detail::FirstOrDefault(list, ifLambda);
}
template <typename T, std::invocable F>
T FirstOrElse(const std::vector<T>& list, F&& defaultLambda) {
    return detail::FirstOrCall(list, defaultLambda);
}
template <typename T, std::predicate<const T&> P, std::invocable F>
T FirstOrElse(const std::vector<T>& list, P&& ifLambda, F&& defaultLambda) {
    return detail::FirstOrCall(list, ifLambda, defaultLambda);
}

template <typename T>
T Get(const std::vector<T>& list, std::ptrdiff_t index) {
    return detail::AtOrDefault(list, index);
}
template <typename T, std::invocable F>
T GetOrElse(const std::vector<T>& list, std::ptrdiff_t index, F&& defaultLambda) {
    return detail::AtOrCall(list, index, defaultLambda);
}

template <typename T>
bool IsEmpty(const std::vector<T>& list) {
    return list.empty();
}
template <typename T>
bool IsNotEmpty(const std::vector<T>& list) {
    return !list.empty();
}

template <typename T>
bool IsNullOrEmpty(const std::vector<T>& list) {
    return list.empty();
}
template <typename T>
bool IsNullOrEmpty(const std::vector<T>* list) {
    return list == nullptr || list->empty();
}
template <typename T>
bool IsNullOrEmpty(const std::shared_ptr<std::vector<T>>& list) {
    return IsNullOrEmpty(list.get());
}
template <typename T>
bool IsNotNullAndNotEmpty(const std::vector<T>& list) {
    return !list.empty();
}
template <typename T>
bool IsNotNullAndNotEmpty(const std::vector<T>* list) {
    return !IsNullOrEmpty(list);
}
template <typename T>
bool IsNotNullAndNotEmpty(const std::shared_ptr<std::vector<T>>& list) {
    return !IsNullOrEmpty(list.get());
}

}  // namespace ListExtensions
}  // namespace TarskGameKit
