#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new contents:
// write a temporary file in the same folder ("<file>.tmp-<pid>-<random>"), flush it to the disk,
// rename it over the old one.

#include <filesystem>
#include <string_view>

namespace platform {

// Creates missing parent folders. Throws std::runtime_error naming the file and the reason;
// the old file is then as it was and no temporary file is left behind.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

}  // namespace platform
