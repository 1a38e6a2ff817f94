/*
 * Reads the desktop's pretend safe area from the environment; an empty variable counts as unset,
 * and a parse error is rethrown with the variable's name in front.
 */
#include "platform/device/SafeAreaSetting.h"

#include <cstdlib>
#include <string>

namespace platform {

std::optional<SafeAreaInsets> SafeAreaFromEnvironment() {
    const char* value = std::getenv(kSafeAreaVariable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    try {
        return ParseInsets(value);
    } catch (const InsetsError& error) {
        throw InsetsError(std::string(kSafeAreaVariable) + ": " + error.what());
    }
}

}  // namespace platform
