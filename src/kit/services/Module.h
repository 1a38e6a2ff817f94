#pragma once
// The kit's modules; ModuleHelper (ModuleHelper.h) names them and finds their folders.

#include <cstdint>

namespace TarskGameKit {

enum class Module : std::int32_t {
    Core = 0,
    Ads = 1,
    FirebaseAnalytics = 2,
    FacebookAnalytics = 3,
    RemoteConfig = 4,
    Messaging = 5,
    Crashlytics = 6,
    Rating = 7,
    Offline = 8,
    UI = 9,
};

}  // namespace TarskGameKit
