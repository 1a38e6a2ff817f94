#pragma once
// What the kit treats as an object reference, and when one is missing.
//
// An object reference is a std::shared_ptr<U> or a plain U* to a class (or void). A missing
// reference is the plain null test: a platform::Ref counts as present while it points at
// something, even when its target has been removed from the scene.

#include <concepts>
#include <memory>
#include <type_traits>

#include "platform/scene/Ref.h"

namespace TarskGameKit {

namespace detail {
template <typename P>
struct ObjectPointee {
    using type = void;
    static constexpr bool value = false;
};
template <typename U>
struct ObjectPointee<std::shared_ptr<U>> {
    using type = U;
    static constexpr bool value = std::is_class_v<U> || std::is_void_v<U>;
};
template <typename U>
struct ObjectPointee<U*> {
    using type = U;
    static constexpr bool value = std::is_class_v<U> || std::is_void_v<U>;
};
}  // namespace detail

template <typename P>
concept ObjectReference = detail::ObjectPointee<std::remove_cv_t<P>>::value;

// The class an object reference points at.
template <ObjectReference P>
using Pointee = typename detail::ObjectPointee<std::remove_cv_t<P>>::type;

// Anything that can be missing: object references, platform::Ref, std::function, ...
template <typename V>
concept NullableReference = requires(const V& v) {
    { v == nullptr } -> std::convertible_to<bool>;
};

template <typename T>
bool IsMissing(const platform::Ref<T>& reference) {
    return reference.Unchecked() == nullptr;
}
template <NullableReference V>
bool IsMissing(const V& value) {
    return value == nullptr;
}

// The address of the whole object a reference points at, so that references of different
// static types to one object compare equal; nullptr for a missing reference.
template <ObjectReference P>
const void* IdentityOf(const P& reference) {
    const auto* raw = std::to_address(reference);
    if constexpr (std::is_polymorphic_v<Pointee<P>>) {
        return raw == nullptr ? nullptr : dynamic_cast<const void*>(raw);
    } else {
        return raw;
    }
}

}  // namespace TarskGameKit
