#include "platform/system/DataFolder.h"

#include <cstdlib>

namespace platform {

std::optional<std::filesystem::path> UserDataFolder() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rule asks.
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && std::filesystem::path(data).is_absolute()) {
        return std::filesystem::path(data) / "squadrush";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "squadrush";
    }
    return std::nullopt;
}

}  // namespace platform
