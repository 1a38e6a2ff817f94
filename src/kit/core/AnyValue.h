#pragma once
// AnyValue: a copy of one value of any type, together with that type. C++ has no universal
// object type; this is the kit's stand-in for one, taken by the untyped Equals of options.
//
//   AnyValue(5), AnyValue(someOption), AnyValue(std::shared_ptr<Soldier>(...))
//   AnyValue(), AnyValue(nullptr), a null object reference   the null value
//
// Text (const char*, std::string_view) is kept as a std::string, and an option as the form it
// is (a Some<A> or a None<A>), so that what a value is does not depend on how it was spelled.
// An object reference to a polymorphic class also keeps the address of its whole object: a
// reference of another static type to the same object then compares equal.

#include <any>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "kit/core/References.h"

namespace TarskGameKit {

template <typename T>
class Option;
template <typename T>
class Some;
// None<T> is the empty option of T; None<> (None<void>) is the untyped marker.
template <typename T = void>
class None;

namespace detail {
template <typename A>
std::true_type IsOptionTest(const Option<A>*);
std::false_type IsOptionTest(...);
}  // namespace detail

// Option<A> or one of its forms.
template <typename D>
concept OptionFamily = decltype(detail::IsOptionTest(static_cast<D*>(nullptr)))::value;

class AnyValue {
public:
    AnyValue() = default;
    AnyValue(std::nullptr_t) {}
    template <typename V>
    requires(!std::is_same_v<std::remove_cvref_t<V>, AnyValue> &&
             !std::is_same_v<std::remove_cvref_t<V>, std::nullptr_t>) AnyValue(V&& value) {
        Store(std::forward<V>(value));
    }

    bool IsNull() const { return null_; }
    // The held value when it is exactly a T, else nullptr.
    template <typename T>
    const T* Get() const {
        return std::any_cast<T>(&value_);
    }
    template <typename T>
    bool Holds() const {
        return Get<T>() != nullptr;
    }
    // The whole object's address, for a present reference to a polymorphic class.
    const void* Identity() const { return identity_; }
    bool IsNoneMarker() const { return marker_; }
    // A None<A> of any element type A.
    bool IsGenericNone() const { return genericNone_; }

private:
    template <typename V>
    void Store(V&& value) {
        using D = std::decay_t<V>;
        null_ = false;
        if constexpr (std::is_same_v<D, None<>>) {
            marker_ = true;  // the one marker is not copied; its presence is all there is
        } else if constexpr (OptionFamily<D>) {
            using A = typename D::value_type;
            if (value.IsNone()) {
                value_ = None<A>();
                genericNone_ = true;
            } else {
                value_ = Some<A>(value.Content());
            }
        } else if constexpr (std::is_convertible_v<const D&, std::string_view> &&
                             !std::is_same_v<D, std::string>) {
            if constexpr (std::is_pointer_v<std::remove_reference_t<V>>) {
                if (value == nullptr) {
                    null_ = true;
                    return;
                }
            }
            value_ = std::string(std::string_view(value));
        } else if constexpr (ObjectReference<D>) {
            null_ = value == nullptr;
            if constexpr (std::is_polymorphic_v<Pointee<D>>) {
                identity_ = IdentityOf(value);
            }
            value_ = D(std::forward<V>(value));
        } else {
            value_ = D(std::forward<V>(value));
        }
    }

    std::any value_;
    const void* identity_ = nullptr;
    bool null_ = true;
    bool marker_ = false;
    bool genericNone_ = false;
};

}  // namespace TarskGameKit
