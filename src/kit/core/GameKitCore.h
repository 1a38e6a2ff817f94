#pragma once
// GameKitCore: the kit's launch counter. Each time one starts it adds one to the app-launch
// count in the preferences and saves them at once. Whether a scene reload counts again depends
// on where it is placed and on its authored dontDestroyOnLoad.

#include <cstdint>
#include <string_view>

#include "kit/core/SingletonBehaviour.h"
#include "platform/scene/Component.h"

namespace TarskGameKit {

class GameKitCore : public platform::ComponentBase<GameKitCore, SingletonBehaviour<GameKitCore>> {
public:
    static constexpr std::string_view kTypeName = "GameKitCore";
    // The preferences key of the launch count.
    static constexpr std::string_view APP_LAUNCHES = "APP_LAUNCHES";

    // The stored count, 0 when none is stored.
    std::int32_t GetAppLaunches() const;

protected:
    void OnStart() override;

private:
    void IncrementAppLaunches();
};

}  // namespace TarskGameKit
