#pragma once
// Member names for enumerations, so that content files, log lines and option texts can show
// them. An enumeration opts in with SR_ENUM_NAMES(Type, MEMBER, ...) at namespace scope of Type.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

// Specialised by SR_ENUM_NAMES; `members` lists (value, name) pairs.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::members;
};

template <NamedEnum E>
std::optional<std::string_view> EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::members) {
        if (member == value) {
            return name;
        }
    }
    return std::nullopt;
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [member, name] : EnumNames<E>::members) {
        if (name == text) {
            return member;
        }
    }
    return std::nullopt;
}

}  // namespace platform

#define SR_ENUM_MEMBER_(Type, member)    \
    std::pair {                          \
        Type::member, std::string_view { \
#member                      \
        }                                \
    }
// Up to eight members, which is all the game needs.
#define SR_ENUM_FOR_EACH_(m, T, ...)                                                             \
    SR_ENUM_SELECT_(__VA_ARGS__, SR_E8_, SR_E7_, SR_E6_, SR_E5_, SR_E4_, SR_E3_, SR_E2_, SR_E1_) \
    (m, T, __VA_ARGS__)
#define SR_ENUM_SELECT_(_1, _2, _3, _4, _5, _6, _7, _8, NAME, ...) NAME
#define SR_E1_(m, T, a) m(T, a)
#define SR_E2_(m, T, a, ...) m(T, a), SR_E1_(m, T, __VA_ARGS__)
#define SR_E3_(m, T, a, ...) m(T, a), SR_E2_(m, T, __VA_ARGS__)
#define SR_E4_(m, T, a, ...) m(T, a), SR_E3_(m, T, __VA_ARGS__)
#define SR_E5_(m, T, a, ...) m(T, a), SR_E4_(m, T, __VA_ARGS__)
#define SR_E6_(m, T, a, ...) m(T, a), SR_E5_(m, T, __VA_ARGS__)
#define SR_E7_(m, T, a, ...) m(T, a), SR_E6_(m, T, __VA_ARGS__)
#define SR_E8_(m, T, a, ...) m(T, a), SR_E7_(m, T, __VA_ARGS__)

#define SR_ENUM_NAMES(Type, ...)                                    \
    template <>                                                     \
    struct platform::EnumNames<Type> {                              \
        static constexpr std::array members{                        \
            SR_ENUM_FOR_EACH_(SR_ENUM_MEMBER_, Type, __VA_ARGS__)}; \
    }
