/*
 * Runs coroutines as cooperative routines. Start registers an entry and runs it to its first wait,
 * WaitUntil records where and when it goes on, and Tick resumes the entries that are due. While a
 * routine runs, current_ names the scheduler in charge, which is how Current finds it. Finish
 * destroys a coroutine at once, but its entry stays in the list until Tick or StopAll drops it.
 */
#include "platform/runtime/Routine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Log.h"
#include "platform/scene/SceneObject.h"

namespace platform {

RoutineScheduler::~RoutineScheduler() {
    StopAll();
    if (current_ == this) {
        current_ = nullptr;
    }
}

RoutineScheduler& RoutineScheduler::Current() {
    if (current_ == nullptr) {
        throw std::logic_error("a routine waited with no scheduler running");
    }
    return *current_;
}

void RoutineScheduler::Start(std::coroutine_handle<> root, PromiseBase& promise,
                             const std::shared_ptr<SceneObject>& owner) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->root = root;
    entry->promise = &promise;
    entry->owner = owner;
    // The weak owner alone cannot tell a routine started without an owner from one whose owner has
    // died, so this flag keeps the difference for OwnerGone.
    entry->owned = owner != nullptr;
    entry->resumePoint = root;
    promise.chain = entry->id;
    Entry& ref = *entry;
    index_.emplace(ref.id, &ref);
    entries_.push_back(std::move(entry));
    // Runs synchronously up to the first wait, as a caller expects of "start".
    RoutineScheduler* previous = current_;
    // Saved and restored around the run because a routine may start another one while it is itself
    // being resumed.
    current_ = this;
    Resume(ref);
    current_ = previous;
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

void RoutineScheduler::WaitUntil(std::uint64_t chain, std::coroutine_handle<> resumePoint,
                                 double wakeTime, long wakeFrame) {
    Entry* entry = Find(chain);
    if (entry == nullptr) {
        throw std::logic_error("a coroutine waited outside a started routine");
    }
    // The resume point may differ from the root: Resume continues here but asks the root whether
    // the whole routine has ended.
    entry->resumePoint = resumePoint;
    entry->wakeTime = wakeTime;
    entry->wakeFrame = wakeFrame;
    entry->waiting = true;
}

bool RoutineScheduler::OwnerGone(const Entry& entry) const {
    if (!entry.owned) {
        return false;
    }
    auto owner = entry.owner.lock();
    return owner == nullptr || owner->IsRemoved();
}

// Safe to repeat: a second call returns early, so the coroutine frame is destroyed once.
void RoutineScheduler::Finish(Entry& entry) {
    if (entry.finished) {
        return;
    }
    entry.finished = true;
    entry.waiting = false;
    index_.erase(entry.id);
    if (entry.root) {
        entry.root.destroy();
        entry.root = {};
    }
}

bool RoutineScheduler::Resume(Entry& entry) {
    entry.waiting = false;
    entry.resumePoint.resume();
    if (!entry.root.done()) {
        return true;
    }
    // Copied out before Finish, which destroys the coroutine frame and the promise holding the
    // error with it.
    const std::exception_ptr error = entry.promise->error;
    Finish(entry);
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            if (log_ != nullptr) {
                log_->Error(std::string("routine failed: ") + ex.what());
            }
        } catch (...) {
            if (log_ != nullptr) {
                log_->Error("routine failed with an unknown error");
            }
        }
    }
    return false;
}

void RoutineScheduler::Tick(double now, long frame) {
    now_ = now;
    frame_ = frame;
    RoutineScheduler* previous = current_;
    current_ = this;
    // Routines started during the tick wait at least until the next one; walk a fixed range.
    // Entries are heap objects, so a start that grows the list leaves them where they are.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished) {
            continue;
        }
        if (OwnerGone(entry)) {
            Finish(entry);
            continue;
        }
        // Both the time and the frame must be reached. The margin absorbs rounding: a wake time of
        // 0.1 + 0.2, stored slightly above 0.3, is still due at 0.3.
        if (entry.waiting && entry.wakeTime <= now + 1e-9 && entry.wakeFrame <= frame) {
            Resume(entry);
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
    current_ = previous;
}

void RoutineScheduler::StopOwnedBy(const SceneObject* owner) {
    for (auto& e : entries_) {
        if (!e->finished && e->owned) {
            auto locked = e->owner.lock();
            // A destroyed owner locks to null, so its leftover routines end here too, whichever
            // owner was asked for.
            if (locked.get() == owner || locked == nullptr) {
                Finish(*e);
            }
        }
    }
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries_) {
        Finish(*e);
    }
    entries_.clear();
}

void StartDetached(Routine routine) {
    routine.StartOn(RoutineScheduler::Current(), nullptr);
}

}  // namespace platform
