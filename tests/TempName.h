#pragma once
// Names for a test's temporary files and folders. Test cases run side by side as processes of
// their own, and under node every process has the same id, so a name carries random bits too.

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>

namespace test_support {

// "<prefix><process id>-<random>-<count>": never the same twice, in this process or another.
inline std::string UniqueTempName(const std::string& prefix) {
    static std::atomic<int> count{0};
    static const std::uint64_t run =
        std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32);
    return prefix + std::to_string(::getpid()) + "-" + std::to_string(run) + "-" +
           std::to_string(count++);
}

}  // namespace test_support
