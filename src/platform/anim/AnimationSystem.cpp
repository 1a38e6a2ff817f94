#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace platform {

void AnimationSystem::Register(Animator& animator) {
    if (std::ranges::find(animators_, &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
}

void AnimationSystem::Unregister(Animator& animator) {
    std::erase(animators_, &animator);
}

void AnimationSystem::AfterTweens() {
    const float delta = scene_.time().deltaTime;
    // Posing runs no game code, so the list cannot change while it is walked.
    for (Animator* animator : animators_) {
        const bool seen = !view_ || !animator->cullOffscreen ||
                          view_->Touches(animator->transform().position(), kCullingRadius);
        scene_.Guarded(*animator, "animation posing", [&] { animator->Animate(delta, seen); });
    }
}

}  // namespace platform
