#pragma once
// Subject<T>: a synchronous publish/subscribe stream that replays its latest values.
//
//   Subject<GameState> states{0};           // replay 0: late subscribers get nothing
//   ISubject<GameState>& view = states;     // what consumers get: Subscribe only
//   auto handle = view.Subscribe([](const GameState& s) { ... });
//   states.Submit(GameState::GAME);         // every observer has run when Submit returns
//   handle->Dispose();                      // safe even after the subject is gone
//
// Submit stores the value first (keeping the latest `replay` values), then calls every
// observer in subscription order. Subscribe registers, then replays the stored values, oldest
// first, before it returns. A callback that throws ends the pass at once.
//
// Re-entrance: a callback may Submit to the same subject (that value reaches every observer
// before the outer pass goes on). Subscribing or disposing while the subject notifies, or
// submitting while it replays to a new subscriber, is not supported: the change is made, and
// the pass in progress stops with std::logic_error.
//
// The handle is a std::shared_ptr<Observer<T>>. Observers reach their subject through a weak
// link, so a handle may outlive the subject and Dispose then does nothing. Copying a subject
// (as a component copy does) makes a fresh one with the same replay: subscriptions and stored
// values stay with the original.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kit/core/Option.h"

namespace TarskGameKit {

template <typename T>
class Subject;
template <typename T>
class Observer;

namespace detail {

template <typename T>
struct SubjectState {
    explicit SubjectState(int replayCount) : replay(replayCount) {}

    void Remove(const Observer<T>* observer) {
        auto it = std::find_if(observers.begin(), observers.end(),
                               [&](const auto& o) { return o.get() == observer; });
        if (it != observers.end()) {
            observers.erase(it);
            ++observersVersion;
        }
    }

    const int replay;
    std::vector<std::shared_ptr<Observer<T>>> observers;
    std::deque<T> values;  // oldest first, at most `replay`
    // Bumped on every change, so that a pass notices a change made by a callback.
    std::uint64_t observersVersion = 0;
    std::uint64_t valuesVersion = 0;
};

}  // namespace detail

// The subscribe-only view of a subject.
template <typename T>
class ISubject {
public:
    using Callback = std::function<void(const T&)>;
    virtual ~ISubject() = default;
    virtual std::shared_ptr<Observer<T>> Subscribe(Callback callback) = 0;

protected:
    ISubject() = default;
    ISubject(const ISubject&) = default;
    ISubject& operator=(const ISubject&) = default;
};

// One subscription: the callback and the subject it belongs to.
template <typename T>
class Observer {
public:
    using Callback = std::function<void(const T&)>;

    // An observer of no subject: Dispose does nothing.
    explicit Observer(Callback notifyAction) : notifyAction_(std::move(notifyAction)) {}
    Observer(Callback notifyAction, const Subject<T>& parent)
        : notifyAction_(std::move(notifyAction)), parent_(parent.state_) {}

    void Notify(const T& value) const { notifyAction_(value); }
    // Ends the subscription; nothing happens when it has ended or the subject is gone.
    void Dispose() {
        if (auto parent = parent_.lock()) {
            parent->Remove(this);
        }
    }
    const Callback& NotifyAction() const { return notifyAction_; }

private:
    Callback notifyAction_;
    std::weak_ptr<detail::SubjectState<T>> parent_;
};

template <typename T>
class Subject : public ISubject<T> {
public:
    using typename ISubject<T>::Callback;

    explicit Subject(int replay) : state_(MakeState(replay)) {}
    Subject(const Subject& other) : ISubject<T>(), state_(MakeState(other.replay())) {}
    Subject& operator=(const Subject&) = delete;

    int replay() const { return state_->replay; }

    void Submit(T value) {
        auto state = state_;  // a callback may destroy this subject
        if (state->replay > 0) {
            if (static_cast<int>(state->values.size()) == state->replay) {
                state->values.pop_front();
            }
            state->values.push_back(value);
            ++state->valuesVersion;
        }
        const auto version = state->observersVersion;
        for (std::size_t i = 0; i < state->observers.size(); ++i) {
            auto observer = state->observers[i];  // alive for its call, even if disposed
            observer->Notify(value);
            if (state->observersVersion != version) {
                throw std::logic_error("observers were added or removed while notifying them");
            }
        }
    }

    std::shared_ptr<Observer<T>> Subscribe(Callback callback) override {
        if (!callback) {
            throw std::invalid_argument("Subscribe needs a callback");
        }
        auto state = state_;
        auto observer = std::make_shared<Observer<T>>(std::move(callback), *this);
        state->observers.push_back(observer);
        ++state->observersVersion;
        const auto version = state->valuesVersion;
        for (std::size_t i = 0; i < state->values.size(); ++i) {
            const T value = state->values[i];  // a copy: the callback may submit
            observer->NotifyAction()(value);
            if (state->valuesVersion != version) {
                throw std::logic_error("a value was submitted while replaying to a subscriber");
            }
        }
        return observer;
    }

    // Removes the observer's first occurrence; nothing happens when it is not subscribed.
    void Dispose(const Observer<T>& observer) { state_->Remove(&observer); }
    void Dispose(const std::shared_ptr<Observer<T>>& observer) {
        if (observer) {
            Dispose(*observer);
        }
    }

    // The latest stored value; always a None with replay 0.
    Option<T> Value() const {
        if (state_->values.empty()) {
            return None<>::Value();
        }
        return state_->values.back();
    }

private:
    friend class Observer<T>;

    static std::shared_ptr<detail::SubjectState<T>> MakeState(int replay) {
        if (replay < 0) {
            throw std::invalid_argument("replay must be a positive int");
        }
        return std::make_shared<detail::SubjectState<T>>(replay);
    }

    std::shared_ptr<detail::SubjectState<T>> state_;
};

}  // namespace TarskGameKit
