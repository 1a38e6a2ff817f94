#include "kit/services/TarskGameKitSettings.h"

#include <algorithm>
#include <cctype>

#include "platform/content/Resources.h"
#include "platform/engine/Engine.h"

namespace TarskGameKit {
namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::shared_ptr<TarskGameKitSettings> TarskGameKitSettings::Instance() {
    if (auto loaded = instance.lock(); loaded && !loaded->IsRemoved()) {
        return loaded;
    }
    auto loaded =
        platform::Engine::Current().Service<platform::Resources>().Load<TarskGameKitSettings>(
            TarskGameKitSettingsFile);
    instance = loaded;
    return loaded;
}

TarskGameKitSettings& TarskGameKitSettings::Require() {
    auto settings = Instance();
    if (!settings) {
        throw ConfigurationError("the kit's settings asset \"" +
                                 std::string(TarskGameKitSettingsFile) +
                                 "\" is missing from the resources");
    }
    // The resources keep it alive.
    return *settings;
}

std::string TarskGameKitSettings::Version() const {
    const std::string& stored = Require().version;
    return IsBlank(stored) ? DefaultVersion() : stored;
}

void TarskGameKitSettings::Version(std::string value) {
    Require().version = std::move(value);
}

}  // namespace TarskGameKit
