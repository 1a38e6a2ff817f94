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
    // The walk is a chain of scattered loads (animator, then its object's transform): ask for
    // them a few animators ahead.
    constexpr std::size_t kAnimatorAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        if (i + kAnimatorAhead < animators_.size()) {
            __builtin_prefetch(animators_[i + kAnimatorAhead]);
        }
        if (i + kObjectAhead < animators_.size()) {
            __builtin_prefetch(&animators_[i + kObjectAhead]->transform());
        }
        Animator* animator = animators_[i];
        const bool seen = !view_ || !animator->cullOffscreen ||
                          view_->Touches(animator->transform().position(), kCullingRadius);
        scene_.Guarded(*animator, "animation posing", [&] { animator->Animate(delta, seen); });
    }
}

}  // namespace platform
