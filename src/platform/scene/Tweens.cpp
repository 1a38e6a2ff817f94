#include "platform/scene/Tweens.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/CacheLine.h"
#include "platform/scene/SceneObject.h"

namespace platform {

float ApplyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            const float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween& Tweens::Add(Transform& target, Tween::Kind kind, float duration) {
    std::unique_ptr<Tween> tween;
    if (spare_.empty()) {
        tween = std::make_unique<Tween>();
    } else {
        tween = std::move(spare_.back());
        spare_.pop_back();
        *tween = Tween{};
    }
    SceneObject& object = target.object();
    tween->kind_ = kind;
    tween->target_ = object.weak_from_this();
    tween->targetObject_ = &object;
    tween->duration_ = std::max(0.0f, duration);
    tween->fromPosition_ = kind == Tween::Kind::Move ? target.position() : target.localPosition();
    tween->fromRotation_ = kind == Tween::Kind::Rotate ? target.rotation() : target.localRotation();
    tween->nextOnObject_ = object.tweens_;
    if (object.tweens_ != nullptr) {
        object.tweens_->previousOnObject_ = tween.get();
    }
    object.tweens_ = tween.get();
    tweens_.push_back(std::move(tween));
    return *tweens_.back();
}

Tween& Tweens::Move(Transform& target, glm::vec3 to, float duration) {
    Tween& t = Add(target, Tween::Kind::Move, duration);
    t.toPosition_ = to;
    return t;
}

Tween& Tweens::LocalMove(Transform& target, glm::vec3 to, float duration) {
    Tween& t = Add(target, Tween::Kind::LocalMove, duration);
    t.toPosition_ = to;
    return t;
}

Tween& Tweens::Rotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
    Tween& t = Add(target, Tween::Kind::Rotate, duration);
    t.toRotation_ = QuatFromEuler(eulerDegrees);
    return t;
}

Tween& Tweens::LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
    Tween& t = Add(target, Tween::Kind::LocalRotate, duration);
    t.toRotation_ = QuatFromEuler(eulerDegrees);
    return t;
}

int Tweens::Cancel(const SceneObject& object) {
    int count = 0;
    for (Tween* t = object.tweens_; t != nullptr; t = t->nextOnObject_) {
        if (!t->cancelled_) {
            t->cancelled_ = true;
            ++count;
        }
    }
    return count;
}

int Tweens::CountFor(const SceneObject& object) const {
    int count = 0;
    for (const Tween* t = object.tweens_; t != nullptr; t = t->nextOnObject_) {
        count += t->cancelled_ ? 0 : 1;
    }
    return count;
}

void Tweens::Unlink(Tween& tween) {
    if (tween.previousOnObject_ != nullptr) {
        tween.previousOnObject_->nextOnObject_ = tween.nextOnObject_;
    } else if (!tween.target_.expired()) {
        // The head: a freed object took its head along, and its other tweens go with it.
        tween.targetObject_->tweens_ = tween.nextOnObject_;
    }
    if (tween.nextOnObject_ != nullptr) {
        tween.nextOnObject_->previousOnObject_ = tween.previousOnObject_;
    }
    tween.previousOnObject_ = nullptr;
    tween.nextOnObject_ = nullptr;
}

void Tweens::EraseEnded() {
    std::size_t kept = 0;
    for (auto& t : tweens_) {
        if (!t->cancelled_) {
            tweens_[kept++] = std::move(t);
            continue;
        }
        Unlink(*t);
        t->target_.reset();
        t->onComplete_ = nullptr;
        spare_.push_back(std::move(t));
    }
    tweens_.resize(kept);
}

void Tweens::Clear() {
    for (const auto& t : tweens_) {
        if (!t->target_.expired()) {
            t->targetObject_->tweens_ = nullptr;
        }
    }
    tweens_.clear();
    spare_.clear();
}

// Each step is a chain of scattered loads (the tween, its object's control block and removed
// flag, its transform): a patrolling road's tweens are asked for a few steps ahead, the tween
// first, then (its lines at hand) what it reaches. Only prefetches: a stale address is harmless.
// Inline on purpose: GCC drops calls to an out-of-line function made only of prefetches.
[[gnu::always_inline]] inline void Tweens::PrefetchAhead(std::size_t i) const {
    constexpr std::size_t kTweenAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    if (i + kTweenAhead < tweens_.size()) {
        const auto* bytes = reinterpret_cast<const char*>(tweens_[i + kTweenAhead].get());
        for (std::size_t line = 0; line * kCacheLine < sizeof(Tween); ++line) {
            __builtin_prefetch(bytes + line * kCacheLine);
        }
    }
    if (i + kObjectAhead < tweens_.size()) {
        const Tween& near = *tweens_[i + kObjectAhead];
        const auto* object = reinterpret_cast<const char*>(near.targetObject_);
        // Objects are made with their counts in one block (MakePooled, as make_shared): the
        // counts lie just before the object.
        __builtin_prefetch(object - 1);
        __builtin_prefetch(object);
        __builtin_prefetch(&near.targetObject_->transform_);
    }
}

void Tweens::Update(float deltaTime, Log* log) {
    // Tweens added by completion callbacks start on the next update.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchAhead(i);
        Tween& t = *tweens_[i];
        if (t.cancelled_) {
            continue;
        }
        // Checking is enough, without holding a reference: nothing frees an object during its
        // tween's step but a scene load in the completion callback, checked for below.
        if (t.target_.expired() || t.targetObject_->IsRemoved()) {
            t.cancelled_ = true;
            continue;
        }
        SceneObject* object = t.targetObject_;
        t.elapsed_ += deltaTime;
        const bool done = t.elapsed_ >= t.duration_;
        const float k = done ? 1.0f : ApplyEase(t.ease_, t.elapsed_ / t.duration_);
        Transform& transform = object->transform();
        switch (t.kind_) {
            case Tween::Kind::Move:
                transform.SetPosition(done ? t.toPosition_
                                           : glm::mix(t.fromPosition_, t.toPosition_, k));
                break;
            case Tween::Kind::LocalMove:
                transform.SetLocalPosition(done ? t.toPosition_
                                                : glm::mix(t.fromPosition_, t.toPosition_, k));
                break;
            case Tween::Kind::Rotate:
                transform.SetRotation(done ? t.toRotation_
                                           : glm::slerp(t.fromRotation_, t.toRotation_, k));
                break;
            case Tween::Kind::LocalRotate:
                transform.SetLocalRotation(done ? t.toRotation_
                                                : glm::slerp(t.fromRotation_, t.toRotation_, k));
                break;
        }
        if (done) {
            t.cancelled_ = true;
            if (t.onComplete_) {
                auto callback = std::move(t.onComplete_);
                try {
                    callback();
                } catch (const std::exception& e) {
                    if (log != nullptr) {
                        const std::string where =
                            t.target_.expired() ? "a freed object" : object->Path();
                        log->Error("tween completion on " + where + " failed: " + e.what());
                    }
                }
            }
        }
    }
    EraseEnded();
}

}  // namespace platform
