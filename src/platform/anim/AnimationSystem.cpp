#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/device/ScreenInfo.h"

namespace platform {

AnimationSystem::~AnimationSystem() {
    // Torn down before the animators still on the list: they are no longer registered anywhere.
    for (Animator* animator : animators_) {
        if (animator != nullptr) {
            animator->registered_ = false;
        }
    }
}

void AnimationSystem::Register(Animator& animator) {
    if (!animator.registered_) {
        animator.registered_ = true;
        animators_.push_back(&animator);
        // Characters made one after the other (a squad's rows) take turns.
        animator.poseSlot_ = nextSlot_++;
    }
}

void AnimationSystem::Unregister(Animator& animator) {
    if (!animator.registered_) {
        return;
    }
    animator.registered_ = false;
    if (walking_) {
        // A follower switched an animator off mid-walk: leave a hole, closed after the walk.
        std::replace(animators_.begin(), animators_.end(), &animator,
                     static_cast<Animator*>(nullptr));
    } else {
        std::erase(animators_, &animator);
    }
}

std::uint32_t AnimationSystem::PosingInterval(float pixels) {
    if (pixels >= kEveryFramePixels) {
        return 1;
    }
    if (pixels >= kEveryFourthFramePixels) {
        return 2;
    }
    return pixels >= kEveryEighthFramePixels ? 4 : 8;
}

AnimationSystem::Sight AnimationSystem::SightOf(const Animator& animator) const {
    if (!view_ || !animator.cullOffscreen) {
        return {};
    }
    const Transform& body = animator.transform();
    const glm::vec3 position = body.position();
    if (!view_->Touches(position, kCullingRadius)) {
        return {.seen = false, .due = true};
    }
    // The hips stand about halfway up the figure; a big soldier's own scale makes it taller (a
    // parent's scale is left out: no walk up the chain for it).
    const float height = 2.0f * animator.height_ * body.localScale().y;
    const float pixels =
        screenPixels_ *
        view_->ShareOfHeight(position + glm::vec3(0.0f, 0.5f * height, 0.0f), height);
    const std::uint32_t interval = PosingInterval(pixels);
    return {.seen = true, .due = ((frame_ + animator.poseSlot_) & (interval - 1)) == 0};
}

// The walks are chains of scattered loads (animator, then its object's transform): they ask for
// them a few animators ahead.
constexpr std::size_t kAnimatorAhead = 8;
constexpr std::size_t kObjectAhead = 4;

void AnimationSystem::PrefetchAnimator(const Animator* animator) {
    if (animator != nullptr) {
        // The header and posing's fields, which follow it.
        const auto* bytes = reinterpret_cast<const char*>(animator);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + kCacheLine);
        __builtin_prefetch(bytes + 2 * kCacheLine);
    }
}

void AnimationSystem::PrefetchObject(const Animator* animator) {
    if (animator != nullptr) {
        __builtin_prefetch(&animator->transform());
    }
}

void AnimationSystem::Follow(Animator& animator, bool posed) {
    if (animator.afterPosing_ != nullptr) {
        Component& follower = *animator.followerComponent_;
        scene_.Guarded(follower, "after posing",
                       [&] { animator.afterPosing_(follower, animator, posed); });
    }
}

void AnimationSystem::AfterTweens() {
    delta_ = scene_.time().deltaTime;
    const ScreenInfo* screen = scene_.services().Find<ScreenInfo>();
    screenPixels_ =
        static_cast<float>(screen != nullptr ? screen->height() : ScreenInfo::kDefaultHeight);
    ++frame_;
    WorkerPool& workers = workers_ != nullptr ? *workers_ : SharedWorkers();
    // Followers are game code and may switch animators on or off: a new one is posed in this
    // walk, one switched off leaves a hole.
    walking_ = true;
    std::size_t done = 0;
    if (animators_.size() > kCrowdChunk && workers.workerCount() > 0) {
        done = PoseCrowd(workers);
    }
    PoseInTurn(done);
    walking_ = false;
    std::erase(animators_, nullptr);
}

void AnimationSystem::PoseInTurn(std::size_t from) {
    for (std::size_t i = from; i < animators_.size(); ++i) {
        if (i + kAnimatorAhead < animators_.size()) {
            PrefetchAnimator(animators_[i + kAnimatorAhead]);
        }
        if (i + kObjectAhead < animators_.size()) {
            PrefetchObject(animators_[i + kObjectAhead]);
        }
        Animator* animator = animators_[i];
        if (animator == nullptr) {
            continue;
        }
        const Sight sight = SightOf(*animator);
        bool posed = false;
        scene_.Guarded(*animator, "animation posing",
                       [&] { posed = animator->Animate(delta_, sight.seen, sight.due); });
        Follow(*animator, posed);
    }
}

std::size_t AnimationSystem::PoseCrowd(WorkerPool& workers) {
    const std::size_t count = animators_.size();
    posing_.resize(count);
    failures_.resize(WorkerPool::ChunkCount(count, kCrowdChunk));
    // Every bone written in the first pass takes this stamp: nothing reads stamps until it ends.
    const std::uint64_t stamp = Transform::NewChangeStamp();
    // First pass: each chunk advances and poses its own animators, and notes how it left them.
    workers.ParallelFor(
        count, kCrowdChunk, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            auto& failures = failures_[chunk];
            failures.clear();
            for (std::size_t i = begin; i < end; ++i) {
                if (i + kAnimatorAhead < end) {
                    PrefetchAnimator(animators_[i + kAnimatorAhead]);
                }
                if (i + kObjectAhead < end) {
                    PrefetchObject(animators_[i + kObjectAhead]);
                }
                Animator* animator = animators_[i];
                if (animator == nullptr || !animator->Settled()) {
                    posing_[i] = Posing::InTurn;
                    continue;
                }
                try {
                    const Sight sight = SightOf(*animator);
                    posing_[i] = animator->Advance(delta_, sight.seen, sight.due, stamp)
                                     ? Posing::Posed
                                     : Posing::Unposed;
                } catch (...) {
                    posing_[i] = Posing::Failed;
                    failures.emplace_back(i, std::current_exception());
                }
            }
        });
    // Second pass, in the list's order: what touches more than the animator's own bones.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAnimatorAhead < count) {
            PrefetchAnimator(animators_[i + kAnimatorAhead]);
        }
        Animator* animator = animators_[i];
        if (animator == nullptr) {
            continue;  // switched off by an earlier follower
        }
        bool posed = false;
        switch (posing_[i]) {
            case Posing::InTurn: {
                const Sight sight = SightOf(*animator);
                scene_.Guarded(*animator, "animation posing",
                               [&] { posed = animator->Animate(delta_, sight.seen, sight.due); });
                break;
            }
            case Posing::Failed: {
                const auto& failures = failures_[i / kCrowdChunk];
                const auto failure = std::find_if(failures.begin(), failures.end(),
                                                  [i](const auto& f) { return f.first == i; });
                scene_.Guarded(*animator, "animation posing",
                               [&] { std::rethrow_exception(failure->second); });
                break;
            }
            case Posing::Posed:
            case Posing::Unposed:
                posed = posing_[i] == Posing::Posed;
                scene_.Guarded(*animator, "animation posing", [&] { animator->Carry(delta_); });
                break;
        }
        Follow(*animator, posed);
    }
    return count;
}

}  // namespace platform
