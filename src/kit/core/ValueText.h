#pragma once
// ToText(value): the text the kit shows for a value, e.g. inside "Some(...)".
//
//   flags            "True" / "False"
//   numbers          decimal digits (shortest round-trip form for floating point)
//   enumerations     the member name (SR_ENUM_NAMES), or the number when it names no member
//   strings          the string itself
//   object refs      "<null>" when missing, else the object's own text
//   anything else    its ToString() member, its operator<<, or else its type name
//
// An object's own text is its ToString() member, its operator<<, or its run-time type name.

#include <concepts>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "kit/core/References.h"
#include "platform/base/NumberText.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Ref.h"

namespace TarskGameKit {

namespace detail {

template <typename V>
concept HasToString = requires(const V& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <typename V>
concept Streamable = requires(std::ostream& out, const V& v) {
    out << v;
};

template <typename V>
std::string ObjectText(const V& object) {
    if constexpr (HasToString<V>) {
        return std::string(object.ToString());
    } else if constexpr (Streamable<V>) {
        std::ostringstream out;
        out << object;
        return out.str();
    } else {
        return platform::DemangledTypeName(typeid(object));
    }
}

template <typename F>
std::string FloatText(F value) {
    return platform::ShortestText(value);
}

}  // namespace detail

template <typename V>
std::string ToText(const V& value) {
    if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return detail::FloatText(value);
    } else if constexpr (std::is_enum_v<V>) {
        if constexpr (platform::NamedEnum<V>) {
            if (auto name = platform::EnumName(value)) {
                return std::string(*name);
            }
        }
        return std::to_string(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        if constexpr (std::is_pointer_v<V>) {
            if (value == nullptr) {
                return "<null>";
            }
        }
        return std::string(std::string_view(value));
    } else if constexpr (ObjectReference<V>) {
        if (value == nullptr) {
            return "<null>";
        }
        if constexpr (std::is_void_v<Pointee<V>>) {
            return "object";
        } else {
            return detail::ObjectText(*value);
        }
    } else {
        return detail::ObjectText(value);
    }
}

}  // namespace TarskGameKit
