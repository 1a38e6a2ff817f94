#pragma once
// OfflineKit: watches the network every frame and shows a popup while the device is offline.
//
// The watch step compares this frame's reachability with the last frame's (LastConnectionValue,
// None until the first frame, so the first frame counts as a change):
//   offline, last not Some(false)  -> a copy of OfflinePopupTemplate at the top of the scene,
//                                     kept across scene loads
//   online, last not Some(true)    -> that popup is removed, if it still exists
// and records Some(connected). Nothing else: the game is neither paused nor told. Each change
// writes an "offline_popup" trace event with "shown".
//
// Reachability is the Network service's cached answer, so a step costs no system call. A
// watcher made anew (a reloaded scene, unless it survives loads) starts again from None; the
// shipped scene keeps its watcher across loads, so that it still knows the popup it made.

#include <string_view>

#include "kit/core/Option.h"
#include "kit/core/SingletonBehaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Network;
}

namespace TarskGameKit::Offline {

class OfflineKit : public platform::ComponentBase<OfflineKit, SingletonBehaviour<OfflineKit>> {
public:
    static constexpr std::string_view kTypeName = "OfflineKit";

    // Authored: the popup to show while offline.
    platform::Ref<platform::SceneObject> OfflinePopupTemplate;
    // Reachability at the end of the last frame.
    Option<bool> LastConnectionValue = None<bool>();
    // The popup shown now, if any.
    platform::Ref<platform::SceneObject> popUp;

    template <typename V>
    void VisitFields(V& v) {
        SingletonBehaviour<OfflineKit>::VisitFields(v);
        v("OfflinePopupTemplate", OfflinePopupTemplate);
    }

    // One watch step with this reachability (OnUpdate asks the Network service).
    void Watch(bool connected);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowPopup();
    void RemovePopup();

    platform::Network* network_ = nullptr;
};

}  // namespace TarskGameKit::Offline
