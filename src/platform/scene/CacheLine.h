#pragma once
// The size of a cache line. Data a crowd touches every frame is aligned to it
// (`class alignas(kCacheLine) Gun`), so that its first read costs one line instead of two.
//
// Such layout claims are checked when the code compiles, so that a new field cannot silently
// push hot data onto another line: the type names `friend struct platform::LayoutCheck<T>;`
// and its .cpp specialises LayoutCheck<T> with SR_FIELDS_WITHIN_LINES checks (docs/engine.md).

#include <cstddef>

namespace platform {

inline constexpr std::size_t kCacheLine = 64;

// Specialised beside a type's definition to hold its compile-time layout checks.
template <typename T>
struct LayoutCheck;

}  // namespace platform

// The fields of `Type` up to and including `lastField` lie within its first `lines` cache lines.
// offsetof on a class with virtual functions is conditionally supported; GCC and clang give the
// plain layout answer for single inheritance, which is all this checks.
#define SR_FIELDS_WITHIN_LINES(Type, lastField, lines)                                   \
    _Pragma("GCC diagnostic push")                                                       \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(          \
            offsetof(Type, lastField) + sizeof(Type::lastField) <=                       \
                (lines) * ::platform::kCacheLine,                                        \
            #Type ": the fields up to " #lastField " must stay within its first " #lines \
                  " cache line(s)");                                                     \
    _Pragma("GCC diagnostic pop")
