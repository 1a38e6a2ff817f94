#pragma once
// RefCache<T>: a Ref's target as a raw pointer for code that reaches through the same Ref every
// frame. Ref's own check reads the target's control block and its object's removed flag, two
// scattered loads a component pays again and again; the cache pays them once and then only
// compares the Ref's address and the count of tracked removals, both already at hand. The
// target's object is marked tracked, so its removal sends the next Get back to the full check.
//
// Keep the cache beside the Ref it reads, in the same component: the target lives in the same
// scene, so it cannot be freed by a scene load while the cache lives on.

#include <cstdint>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace platform {

template <typename T>
class RefCache {
public:
    // The target of `ref`, or nullptr when it is missing or removed; as Ref::Get.
    T* Get(const Ref<T>& ref) {
        if (ref.Unchecked() != source_ || checkedAt_ != SceneObject::TrackedRemovals()) {
            source_ = ref.Unchecked();
            target_ = ref.Get();
            if (target_ != nullptr) {
                target_->object().TrackRemoval();
            }
            checkedAt_ = SceneObject::TrackedRemovals();
        }
        return target_;
    }

    // Asks for the cached target's memory ahead of a Get, without any check: a stale or null
    // address is harmless to a prefetch.
    void Prefetch() const { __builtin_prefetch(target_); }

    // As Get, but a missing target throws as Ref::Require does.
    T& Require(const Ref<T>& ref) {
        T* target = Get(ref);
        return target != nullptr ? *target : ref.Require();
    }

private:
    const T* source_ = nullptr;
    T* target_ = nullptr;
    std::uint64_t checkedAt_ = 0;
};

}  // namespace platform
