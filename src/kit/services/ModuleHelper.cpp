#include "kit/services/ModuleHelper.h"

#include <array>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/system/Directories.h"

namespace TarskGameKit::ModuleHelper {
namespace {

struct ModuleEntry {
    std::string_view name;
    std::string_view folder;  // below kRoot
};

constexpr std::string_view kRoot = "Assets/TarskGameKit/";

// By value: the row of Module m is kModules[m].
constexpr std::array<ModuleEntry, 10> kModules = {{
    {"Core", "Core"},
    {"Ads", "Ads"},
    {"Firebase Analytics", "Firebase"},
    {"Facebook Analytics", "Facebook"},
    {"Remote Config", "Firebase/RemoteConfig"},
    {"Messaging", "Firebase/Messaging"},
    {"Crashlytics", "Firebase/Crashlytics"},
    {"Rating", "Rating"},
    {"Offline", "Offline"},
    {"UI", "UI"},
}};

const ModuleEntry* Find(Module module) {
    const auto value = static_cast<std::int32_t>(module);
    if (value < 0 || value >= static_cast<std::int32_t>(kModules.size())) {
        if (platform::Engine::HasCurrent()) {
            platform::Engine::Current().log().Error("module value " + std::to_string(value) +
                                                    " has no case");
        }
        return nullptr;
    }
    return &kModules[static_cast<std::size_t>(value)];
}

}  // namespace

std::string GetName(Module module) {
    const ModuleEntry* entry = Find(module);
    return entry != nullptr ? std::string(entry->name) : std::string();
}

std::string GetPath(Module module) {
    const ModuleEntry* entry = Find(module);
    return entry != nullptr ? std::string(kRoot) + std::string(entry->folder) : std::string();
}

std::vector<Module> GetInstalledModules() {
    std::vector<Module> installed;
    for (std::size_t value = 0; value < kModules.size(); ++value) {
        const auto module = static_cast<Module>(value);
        if (platform::DirectoryExists(GetPath(module))) {
            installed.push_back(module);
        }
    }
    return installed;
}

}  // namespace TarskGameKit::ModuleHelper
