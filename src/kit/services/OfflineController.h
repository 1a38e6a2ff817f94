#pragma once
// OfflineController: on the offline popup's scene object. When it starts it puts the canvas of
// its own object above every other canvas in the scene (the largest order there, its own
// authored one included, plus one; at least 1). An object without a canvas is an authoring
// error, logged; nothing changes then.

#include <string_view>

#include "platform/scene/Component.h"

namespace TarskGameKit::Offline {

class OfflineController : public platform::ComponentBase<OfflineController> {
public:
    static constexpr std::string_view kTypeName = "OfflineController";

protected:
    void OnStart() override;
};

}  // namespace TarskGameKit::Offline
