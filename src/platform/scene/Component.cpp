/*
 * Passes a component's enabled changes on to its scene and ties its routines to its object.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Here only the flag changes; no phases run.
    if (owner_ == nullptr || !owner_->built_ || owner_->scene().IsTemplateStore()) {
        return;
    }
    if (enabled) {
        // Under an inactive object, enabling only records the flag.
        if (owner_->IsActiveInTree()) {
            owner_->scene().ActivateComponent(*this);
        }
    } else {
        owner_->scene().DeactivateComponent(*this);
    }
}

void Component::StartRoutine(Routine routine) {
    routine.StartOn(scene().routines(), object().shared_from_this());
}

}  // namespace platform
