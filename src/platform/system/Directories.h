#pragma once
// Whether a directory exists; a relative path is taken from the process's current directory.
// Any failure to look (no permission, a broken link) counts as absent.

#include <filesystem>
#include <system_error>

namespace platform {

inline bool DirectoryExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace platform
