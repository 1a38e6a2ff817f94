#pragma once
// FacebookKit: on creation initialises the Facebook client (or, when it already is, reports an
// app activation at once), and freezes game time while the client's own interface covers the
// game. Every FacebookKit created reports one activation once the client is initialised, a
// condemned duplicate included (each load of a scene that holds one).

#include <string_view>

#include "kit/core/SingletonBehaviour.h"
#include "platform/scene/Component.h"

namespace TarskGameKit {

class FacebookKit : public platform::ComponentBase<FacebookKit, SingletonBehaviour<FacebookKit>> {
public:
    static constexpr std::string_view kTypeName = "FacebookKit";

    // The client's completion callback: activates the app, or logs that it failed.
    static void InitCallback();
    // The client's hide callback: time scale 1 while the game is shown, 0 while covered.
    static void OnHideGame(bool isGameShown);

protected:
    void OnCreate() override;
};

}  // namespace TarskGameKit
