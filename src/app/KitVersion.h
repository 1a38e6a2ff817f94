#pragma once
// The kit's version for --version: the "version" of the content folder's TarskGameKitSettings
// asset, "unknown" when it is blank or the content has no such asset.

#include <filesystem>
#include <string>

namespace app {

// Throws platform::ContentError when the settings file is broken.
std::string KitVersion(const std::filesystem::path& contentDir);

}  // namespace app
