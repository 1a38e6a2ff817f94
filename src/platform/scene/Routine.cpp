/*
 * Keeps suspended coroutines in a table of entries and resumes them from a queue ordered by wake
 * time. Starting one runs it at once; each timed wait then stores the innermost handle in the
 * entry and queues a wake, which a later tick matches against the entry before resuming. Ending a
 * routine destroys its frame immediately but leaves its entry, marked finished, until the tick's
 * last step, so references and id lists in use stay valid. The scheduler must be current while a
 * coroutine runs, because the awaiters find it through that static pointer.
 */
#include "platform/scene/Routine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/Log.h"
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
    entry->ownerAddress = owner.get();
    entry->resumePoint = root;
    // Awaited tasks copy this id from their awaiter, so a wait at any depth finds the root's
    // entry.
    promise.chain = entry->id;
    // The entry lives on the heap, so this reference survives a rehash of the map when the routine
    // starts others during Resume.
    Entry& ref = *entry;
    entries_.emplace(ref.id, std::move(entry));
    if (ref.ownerAddress != nullptr) {
        byOwner_[ref.ownerAddress].push_back(ref.id);
    }
    // Runs synchronously up to the first wait, as a caller expects of "start".
    RoutineScheduler* previous = current_;
    // Restored afterwards, since a start may be nested inside a tick or another start.
    current_ = this;
    Resume(ref);
    current_ = previous;
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
    auto it = entries_.find(id);
    return it == entries_.end() || it->second->finished ? nullptr : it->second.get();
}

void RoutineScheduler::WaitUntil(std::uint64_t chain, std::coroutine_handle<> resumePoint,
                                 double wakeTime, long wakeFrame) {
    Entry* entry = Find(chain);
    if (entry == nullptr) {
        throw std::logic_error("a coroutine waited outside a started routine");
    }
    entry->resumePoint = resumePoint;
    entry->wakeTime = wakeTime;
    entry->wakeFrame = wakeFrame;
    entry->waiting = true;
    wakes_.push({wakeTime, entry->id});
}

// The raw address tells "never owned" from "owner freed"; an expired weak pointer alone looks the
// same in both cases.
bool RoutineScheduler::OwnerGone(const Entry& entry) const {
    if (entry.ownerAddress == nullptr) {
        return false;
    }
    auto owner = entry.owner.lock();
    return owner == nullptr || owner->IsRemoved();
}

void RoutineScheduler::Finish(Entry& entry) {
    if (entry.finished) {
        return;
    }
    // Marked before the frame is destroyed, so a destructor in it that leads back here returns
    // early and the id is retired once.
    entry.finished = true;
    entry.waiting = false;
    retired_.push_back(entry.id);
    if (entry.root) {
        // Destroying the root is enough: tasks it is awaiting are held in its frame and destroy
        // their own.
        entry.root.destroy();
        entry.root = {};
    }
}

void RoutineScheduler::EraseRetired() {
    for (const std::uint64_t id : retired_) {
        auto it = entries_.find(id);
        if (it == entries_.end()) {
            continue;
        }
        if (const SceneObject* owner = it->second->ownerAddress) {
            if (auto list = byOwner_.find(owner); list != byOwner_.end()) {
                std::erase(list->second, id);
                if (list->second.empty()) {
                    byOwner_.erase(list);
                }
            }
        }
        entries_.erase(it);
    }
    retired_.clear();
}

bool RoutineScheduler::Resume(Entry& entry) {
    entry.waiting = false;
    entry.resumePoint.resume();
    // The root is tested, not the resume point: a nested task that completes passes control to its
    // awaiter, and the routine may go on.
    if (!entry.root.done()) {
        return true;
    }
    // Copied out first, because the promise lies in the frame that Finish destroys.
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

// Only notes the address, since the removal may come from the very routine that would be
// destroyed. Noting an object twice is harmless.
void RoutineScheduler::OwnerRemoved(const SceneObject& owner) {
    if (byOwner_.contains(&owner)) {
        removedOwners_.push_back(&owner);
    }
}

void RoutineScheduler::FinishRoutinesOfRemovedOwners() {
    // An address may have been reused by a newer object since: only routines whose owner is
    // really gone end.
    for (const SceneObject* owner : removedOwners_) {
        auto list = byOwner_.find(owner);
        if (list == byOwner_.end()) {
            continue;
        }
        for (const std::uint64_t id : list->second) {
            if (Entry* entry = Find(id); entry != nullptr && OwnerGone(*entry)) {
                Finish(*entry);
            }
        }
    }
    removedOwners_.clear();
}

void RoutineScheduler::Tick(double now, long frame) {
    now_ = now;
    frame_ = frame;
    RoutineScheduler* previous = current_;
    current_ = this;
    FinishRoutinesOfRemovedOwners();
    // Take every wait that is over before resuming any: routines started or waiting again
    // during the tick wait at least until the next one.
    due_.clear();
    notYet_.clear();
    while (!wakes_.empty() && wakes_.top().time <= now + 1e-9) {
        const Wake wake = wakes_.top();
        wakes_.pop();
        const Entry* entry = Find(wake.id);
        // A wake counts only if its time equals the entry's exactly; both are copies of one value.
        if (entry == nullptr || !entry->waiting || entry->wakeTime != wake.time) {
            continue;  // stale: finished, or waiting on something newer
        }
        if (entry->wakeFrame <= frame) {
            due_.push_back(wake.id);
        } else {
            // With the clock at 10.0, frame 100, a zero wait asked for before that frame's tick
            // has wake time 10.0 but wake frame 101. It is set aside until the loop ends, as
            // pushing it back at once would pop it forever.
            notYet_.push_back(wake);  // timed for this frame, but asked for during it
        }
    }
    for (const Wake& wake : notYet_) {
        wakes_.push(wake);
    }
    // The queue yields time order: if routine 7 was due at 1.0 and routine 3 at 1.2, a tick at
    // 1.25 still resumes 3 first.
    std::sort(due_.begin(), due_.end());  // ids grow in start order
    for (const std::uint64_t id : due_) {
        Entry* entry = Find(id);
        if (entry == nullptr || !entry->waiting) {
            continue;  // ended by a routine resumed before it
        }
        if (OwnerGone(*entry)) {
            Finish(*entry);
            continue;
        }
        Resume(*entry);
    }
    EraseRetired();
    current_ = previous;
}

void RoutineScheduler::StopOwnedBy(const SceneObject* owner) {
    auto list = byOwner_.find(owner);
    if (list == byOwner_.end()) {
        return;
    }
    // Iterates over a copy, as destructors run by Finish could change the owner's list.
    for (const std::uint64_t id : std::vector<std::uint64_t>(list->second)) {
        if (Entry* entry = Find(id)) {
            Finish(*entry);
        }
    }
}

void RoutineScheduler::StopAll() {
    for (auto& [id, entry] : entries_) {
        Finish(*entry);
    }
    entries_.clear();
    retired_.clear();
    byOwner_.clear();
    removedOwners_.clear();
    wakes_ = {};
}

void StartDetached(Routine routine) {
    // A null owner means only completion, failure or StopAll ends it. With no current scheduler
    // this throws before the handle is given up, so the parameter still frees the frame.
    routine.StartOn(RoutineScheduler::Current(), nullptr);
}

}  // namespace platform
