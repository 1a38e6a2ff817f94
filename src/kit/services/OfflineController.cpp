#include "kit/services/OfflineController.h"

#include "kit/core/UIExtensions.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

namespace TarskGameKit::Offline {

void OfflineController::OnStart() {
    auto* canvas = object().FindComponent<platform::Canvas>();
    if (canvas == nullptr) {
        scene().log().Error(object().Path() +
                            ": the offline popup's object is missing its canvas (OfflineController "
                            "needs a Canvas beside it)");
        return;
    }
    canvas->sortingOrder = GetLargerSortOrderInScene(*this) + 1;
}

}  // namespace TarskGameKit::Offline
