/*
 * Moves and turns transforms over time. The four starting methods record the present pose and the
 * goal through Add, and Update advances each tween, writes the blended pose and calls its
 * completion. The list tweens_ owns the tweens, while byObject_ holds plain pointers to them by
 * object address for Cancel and CountFor. Ended and cancelled tweens share one flag, cancelled_,
 * and stay in both containers until EraseEnded runs at the end of Update.
 */
#include "platform/runtime/Tweens.h"

#include <algorithm>

#include "platform/runtime/Log.h"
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
        // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.088, so
        // blends briefly pass their target.
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            const float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The starting pose is read now, not on the first update. The returned reference stays good while
// the list grows, since tweens are heap objects, but ends when EraseEnded drops the tween.
Tween& Tweens::Add(Transform& target, Tween::Kind kind, float duration) {
    auto tween = std::make_unique<Tween>();
    tween->kind_ = kind;
    tween->target_ = target.gameObject().weak_from_this();
    // Serves only as a lookup key, so it may outlive the object; the weak target_ is what reaches
    // the object itself.
    tween->targetKey_ = &target.gameObject();
    // A negative duration becomes zero, which ends the tween on its first update with a
    // non-negative step.
    tween->duration_ = std::max(0.0f, duration);
    tween->fromPosition_ = kind == Tween::Kind::Move ? target.position() : target.localPosition();
    tween->fromRotation_ = kind == Tween::Kind::Rotate ? target.rotation() : target.localRotation();
    byObject_[tween->targetKey_].push_back(tween.get());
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

// Only marks the tweens, leaving them where they are and their completions uncalled, so a
// completion callback can call this while Update is walking the list.
int Tweens::Cancel(const SceneObject& object) {
    const auto found = byObject_.find(&object);
    if (found == byObject_.end()) {
        return 0;
    }
    int count = 0;
    for (Tween* t : found->second) {
        // The address may have been reused by a new object since a removed one's tween was
        // indexed: only tweens of this very object count.
        if (!t->cancelled_ && t->IsOn(object)) {
            t->cancelled_ = true;
            ++count;
        }
    }
    return count;
}

int Tweens::CountFor(const SceneObject& object) const {
    const auto found = byObject_.find(&object);
    if (found == byObject_.end()) {
        return 0;
    }
    return static_cast<int>(
        std::count_if(found->second.begin(), found->second.end(),
                      [&](const Tween* t) { return !t->cancelled_ && t->IsOn(object); }));
}

// Clears the index first, while the tweens still exist, because it finds them by the key and
// address each one holds.
void Tweens::EraseEnded() {
    for (const auto& t : tweens_) {
        if (!t->cancelled_) {
            continue;
        }
        const auto found = byObject_.find(t->targetKey_);
        if (found == byObject_.end()) {
            continue;
        }
        std::erase(found->second, t.get());
        if (found->second.empty()) {
            byObject_.erase(found);
        }
    }
    std::erase_if(tweens_, [](const auto& t) { return t->cancelled_; });
}

void Tweens::Update(float deltaTime, Log* log) {
    // Tweens added by completion callbacks start on the next update.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        if (t.cancelled_) {
            continue;
        }
        // The lock keeps the object alive for the rest of this step, even if the completion
        // callback removes it; the error message still needs its path.
        auto object = t.target_.lock();
        if (object == nullptr || object->IsRemoved()) {
            t.cancelled_ = true;
            continue;
        }
        t.elapsed_ += deltaTime;
        const bool done = t.elapsed_ >= t.duration_;
        // Testing for the end first also avoids dividing by a zero duration. With duration 2 and
        // elapsed 0.5, the curve receives 0.25.
        const float k = done ? 1.0f : ApplyEase(t.ease_, t.elapsed_ / t.duration_);
        Transform& transform = object->transform();
        switch (t.kind_) {
            case Tween::Kind::Move:
                // The last step writes the goal itself rather than a blend, so rounding leaves no
                // remainder.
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
            // Marked before the callback runs, so a Cancel or CountFor made inside it does not
            // count this tween.
            t.cancelled_ = true;
            if (t.onComplete_) {
                auto callback = std::move(t.onComplete_);
                try {
                    callback();
                } catch (const std::exception& e) {
                    // A standard exception stops here, so one failed completion does not keep the
                    // remaining tweens from updating.
                    if (log != nullptr) {
                        log->Error("tween completion on " + object->Path() +
                                   " failed: " + e.what());
                    }
                }
            }
        }
    }
    EraseEnded();
}

}  // namespace platform
