#pragma once
// The size of a cache line. Data a crowd touches every frame is aligned to it
// (`class alignas(kCacheLine) Gun`), so that its first read costs one line instead of two.

#include <cstddef>

namespace platform {

inline constexpr std::size_t kCacheLine = 64;

}  // namespace platform
