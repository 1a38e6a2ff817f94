#pragma once
// TarskGameKitSettings: the kit's settings asset, which records the kit's version. It is the
// resource named "TarskGameKitSettings" (content/TarskGameKitSettings.json), loaded on first
// use and cached while the resources hold it; a missing one reads as none, is not reported,
// and is looked for again next time.
//
// Version reads and writes the loaded asset's version, whichever settings object it is called
// on; an empty or all-blank version reads as DefaultVersion ("unknown"), any other is returned
// as stored (blanks kept). With no settings asset, Version stops with a ConfigurationError.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene/Asset.h"
#include "platform/scene/Fields.h"

namespace TarskGameKit {

// The kit's settings asset is required where its version is used.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TarskGameKitSettings : public platform::AssetBase<TarskGameKitSettings> {
public:
    static constexpr std::string_view kTypeName = "TarskGameKitSettings";
    // Where the asset lives in the kit's asset tree, and its file name (also its resource name).
    static constexpr std::string_view TarskGameKitSettingsResDir =
        "Assets/TarskGameKit/Core/Resources";
    static constexpr std::string_view TarskGameKitSettingsFile = "TarskGameKitSettings";
    static constexpr std::string_view TarskGameKitSettingsFileExtension = ".asset";

    // The loaded settings asset, or nullptr when the resources have none.
    static std::shared_ptr<TarskGameKitSettings> Instance();
    static std::string DefaultVersion() { return "unknown"; }

    std::string Version() const;
    void Version(std::string value);

    // Saving the asset is a matter for authoring tools; the game does nothing here.
    void WriteSettingsToFile() const {}

    template <typename V>
    void VisitFields(V& v) {
        v("version", version);
    }

    std::string version;

private:
    static TarskGameKitSettings& Require();
    static inline std::weak_ptr<TarskGameKitSettings> instance;
};

}  // namespace TarskGameKit
