#pragma once
// Option<T>: a value that is either present (a Some<T>) or absent (a None<T>). Every kit query
// that may find nothing returns one:
//
//   if (auto formation = formations.Value(); !formation.IsNone()) { Apply(*formation); }
//   int lives = storedLives.Reduce(3);
//
// Options are immutable values, so there is no null option. Some<T> and None<T> are the two
// forms: each is an Option<T> and copies into one. None<> is the untyped marker; its one
// instance, None<>::Value(), converts to the empty option of any T.
//
// Equality:
//   option == value (either order)   a Some whose content equals the plain value; a null
//                                    reference is never equal, not even to a Some holding one
//   some == some, none == none       the typed comparison of two options of one form
//   x.Equals(AnyValue(...))          the untyped comparison (see AnyValue.h): a Some matches
//                                    a plain T equal to its content, never another option; a
//                                    None<T> matches a None<T> and the marker; the marker
//                                    matches a None of any element type
// Object references (std::shared_ptr<U>, U*) compare by identity.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/core/AnyValue.h"
#include "kit/core/References.h"
#include "kit/core/ValueText.h"

namespace TarskGameKit {

// The marker: not an option itself, exactly one instance, made on first use.
template <>
class None<void> {
public:
    static const None& Value() {
        static const None marker;
        return marker;
    }
    None(const None&) = delete;
    None& operator=(const None&) = delete;

    bool Equals(const None& /*marker*/) const { return true; }
    bool Equals(const AnyValue& other) const {
        return other.IsNoneMarker() || other.IsGenericNone();
    }
    std::size_t GetHashCode() const { return 0; }
    std::string ToString() const { return "None"; }

private:
    None() {}
};

namespace detail {

template <typename R>
R OptionElementOf(const Option<R>&);

// Option<R> for a map that returns an Option<R>, a Some<R> or a None<R>.
template <typename F, typename T>
using MappedOption =
    Option<decltype(OptionElementOf(std::declval<std::invoke_result_t<F, const T&>>()))>;

template <typename A, typename B>
concept SameReferenceKind = ObjectReference<A> && ObjectReference<B> &&
    (std::is_pointer_v<A> == std::is_pointer_v<B>);

// A TNew can be stored where a T is expected: the same type, or a reference to a class
// derived from T's.
template <typename TNew, typename T>
concept StorableAs = std::is_same_v<TNew, T> ||
    (SameReferenceKind<TNew, T>&&
         std::is_base_of_v<std::remove_cv_t<Pointee<T>>, std::remove_cv_t<Pointee<TNew>>>);

// `content` seen as a TNew: null when the object is not one.
template <typename TNew, typename T>
TNew ViewAs(const T& content) {
    if constexpr (std::is_same_v<TNew, T>) {
        return content;
    } else {
        using From = std::remove_cv_t<Pointee<T>>;
        using To = std::remove_cv_t<Pointee<TNew>>;
        static_assert(std::is_same_v<From, To> || std::is_polymorphic_v<From>,
                      "viewing a reference as a derived class needs a polymorphic base");
        if constexpr (std::is_pointer_v<T>) {
            return dynamic_cast<TNew>(content);
        } else {
            return std::dynamic_pointer_cast<Pointee<TNew>>(content);
        }
    }
}

template <typename T>
bool ContentEqualsPlain(const T& content, const T& value) {
    if constexpr (NullableReference<T>) {
        if (IsMissing(value)) {
            return false;
        }
    }
    return content == value;
}

template <typename T>
bool ContentEqualsAny(const T& content, const AnyValue& other) {
    if (other.IsNull()) {
        return false;
    }
    if (const T* plain = other.Get<T>()) {
        return *plain == content;
    }
    if constexpr (ObjectReference<T>) {
        if constexpr (std::is_polymorphic_v<Pointee<T>>) {
            return other.Identity() != nullptr && other.Identity() == IdentityOf(content);
        }
    }
    return false;
}

}  // namespace detail

template <typename T>
class Option {
public:
    using value_type = T;

    // Always a Some, also for a null reference.
    Option(T value) : content_(std::move(value)) {}
    // The empty option; the marker is not looked at.
    Option(const None<>& /*marker*/) {}

    bool IsNone() const { return !content_.has_value(); }

    // The content of a Some; asking a None is a logic error.
    const T& Content() const {
        if (!content_) {
            throw std::logic_error("a None has no content");
        }
        return *content_;
    }
    const T& operator*() const { return Content(); }
    const T* operator->() const { return &Content(); }

    // Some(map(content)), also when map returns a null reference; None without calling map.
    template <std::invocable<const T&> F>
    auto Map(F&& map) const -> Option<std::decay_t<std::invoke_result_t<F, const T&>>> {
        if (!content_) {
            return None<>::Value();
        }
        return std::invoke(std::forward<F>(map), *content_);
    }
    // map(content) as it is; None without calling map.
    template <std::invocable<const T&> F>
    auto MapOptional(F&& map) const -> detail::MappedOption<F, T> {
        if (!content_) {
            return None<>::Value();
        }
        return std::invoke(std::forward<F>(map), *content_);
    }

    // The content, or the fallback.
    T Reduce(const T& whenNone) const { return content_ ? *content_ : whenNone; }
    // The content, or what whenNone gives (called once per call, and only on a None).
    template <typename F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, T> T
    Reduce(F&& whenNone)
    const { return content_ ? *content_ : T(std::invoke(whenNone)); }

    // Decided from the two types alone: when a TNew can be stored where a T is expected, a
    // Some of the content seen as a TNew (a null reference when it is not one); else a None.
    template <typename TNew>
    Option<TNew> OfType() const {
        if constexpr (detail::StorableAs<TNew, T>) {
            if (content_) {
                return Option<TNew>(detail::ViewAs<TNew>(*content_));
            }
        }
        return None<>::Value();
    }

    // The untyped comparison (see the top of this file).
    bool Equals(const AnyValue& other) const {
        if (!content_) {
            return other.Holds<None<T>>() || other.IsNoneMarker();
        }
        return detail::ContentEqualsAny(*content_, other);
    }

    // 0 for a None and for a null reference; else the content's standard hash.
    std::size_t GetHashCode() const {
        if (!content_) {
            return 0;
        }
        if constexpr (NullableReference<T>) {
            if (IsMissing(*content_)) {
                return 0;
            }
        }
        return std::hash<T>{}(*content_);
    }

    // "Some(<content text>)" or "None" (content text: see ValueText.h).
    std::string ToString() const {
        return content_ ? "Some(" + ToText(*content_) + ")" : std::string("None");
    }

protected:
    Option() = default;

private:
    std::optional<T> content_;
};

template <typename T>
class Some : public Option<T> {
public:
    Some(T content) : Option<T>(std::move(content)) {}
    operator T() const { return this->Content(); }

    using Option<T>::Equals;
    // The typed comparison: the contents are equal. (A template, so that a plain value goes
    // to the untyped Equals instead of becoming a Some.)
    template <std::same_as<Some> S>
    bool Equals(const S& other) const {
        return this->Content() == other.Content();
    }
};

template <typename T>
class None : public Option<T> {
public:
    None() = default;

    using Option<T>::Equals;
    bool Equals(const None& /*other*/) const { return true; }
    bool Equals(const None<>& /*marker*/) const { return true; }
};

template <typename T>
bool operator==(const Option<T>& option, const std::type_identity_t<T>& value) {
    return !option.IsNone() && detail::ContentEqualsPlain(option.Content(), value);
}
template <typename T>
bool operator==(const Some<T>& a, const Some<T>& b) {
    return a.Equals(b);
}
template <typename T>
bool operator==(const None<T>& /*a*/, const None<T>& /*b*/) {
    return true;
}

template <typename T>
std::ostream& operator<<(std::ostream& out, const Option<T>& option) {
    return out << option.ToString();
}
inline std::ostream& operator<<(std::ostream& out, const None<>& marker) {
    return out << marker.ToString();
}

}  // namespace TarskGameKit
