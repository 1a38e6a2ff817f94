#include "kit/services/OfflineKit.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Trace.h"
#include "platform/scene/Scene.h"
#include "platform/system/Network.h"

namespace TarskGameKit::Offline {

void OfflineKit::OnStart() {
    if (IsMissing(OfflinePopupTemplate)) {
        scene().log().Error(
            object().Path() +
            ": the offline popup template is missing (OfflineKit.OfflinePopupTemplate"
            " is not set)");
    }
}

void OfflineKit::OnUpdate() {
    if (network_ == nullptr) [[unlikely]] {
        network_ = &platform::Engine::Current().Service<platform::Network>();
    }
    Watch(network_->IsReachable());
}

void OfflineKit::Watch(bool connected) {
    if (!connected && !(LastConnectionValue == false)) {
        ShowPopup();
    }
    if (connected && !(LastConnectionValue == true) && popUp.IsPresent()) {
        RemovePopup();
    }
    LastConnectionValue = Some(connected);
}

void OfflineKit::ShowPopup() {
    const platform::SceneObject* original = OfflinePopupTemplate.Get();
    if (original == nullptr) {
        // Reported once per loss of connection, not every frame while offline.
        scene().log().Error(object().Path() +
                            ": cannot show the offline popup: its template is missing");
        return;
    }
    platform::SceneObject& copy = scene().Instantiate(*original);
    scene().MarkSurvivesLoad(copy);
    popUp = copy.ref();
    platform::TraceEvent("offline_popup", {{"shown", true}});
}

void OfflineKit::RemovePopup() {
    scene().Remove(*popUp.Get());
    popUp = {};
    platform::TraceEvent("offline_popup", {{"shown", false}});
}

}  // namespace TarskGameKit::Offline
