#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace platform {

void AnimationSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
}

void AnimationSystem::Unregister(Animator& animator) {
    if (walking_) {
        // A follower switched an animator off mid-walk: leave a hole, closed after the walk.
        std::replace(animators_.begin(), animators_.end(), &animator,
                     static_cast<Animator*>(nullptr));
    } else {
        std::erase(animators_, &animator);
    }
}

void AnimationSystem::AfterTweens() {
    const float delta = scene_.time().deltaTime;
    // Followers are game code and may switch animators on or off: a new one is posed in this
    // walk, one switched off leaves a hole. The walk is a chain of scattered loads (animator, then
    // its object's transform): ask for them a few animators ahead.
    constexpr std::size_t kAnimatorAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    walking_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        if (i + kAnimatorAhead < animators_.size() && animators_[i + kAnimatorAhead] != nullptr) {
            // The header and posing's fields, which follow it.
            const auto* animator = reinterpret_cast<const char*>(animators_[i + kAnimatorAhead]);
            __builtin_prefetch(animator);
            __builtin_prefetch(animator + kCacheLine);
            __builtin_prefetch(animator + 2 * kCacheLine);
        }
        if (i + kObjectAhead < animators_.size() && animators_[i + kObjectAhead] != nullptr) {
            __builtin_prefetch(&animators_[i + kObjectAhead]->transform());
        }
        Animator* animator = animators_[i];
        if (animator == nullptr) {
            continue;
        }
        const bool seen = !view_ || !animator->cullOffscreen ||
                          view_->Touches(animator->transform().position(), kCullingRadius);
        scene_.Guarded(*animator, "animation posing", [&] { animator->Animate(delta, seen); });
        if (animator->afterPosing_ != nullptr) {
            Component& follower = *animator->followerComponent_;
            scene_.Guarded(follower, "after posing",
                           [&] { animator->afterPosing_(follower, *animator, seen); });
        }
    }
    walking_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace platform
