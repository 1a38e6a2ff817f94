#pragma once
// UiEvent<Args...>: an event of the user interface (a click, a slide) that calls two kinds of
// listener when raised: the handler components that content names (a list of references to
// UiEventHandler components) and the functions code adds. An event with neither raises
// nothing. A copy (a template's) keeps the content's handlers, not the code's functions.
//
// In content an event is its list of handlers: "onClick": [{"ref": "Canvas/Sounds"}].

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// A component that content can name as the listener of an event. Events without a value call
// Handle(); events with a 2D value call Handle(value), which by default forgets the value.
class UiEventHandler : public Component {
public:
    virtual void Handle() {}
    virtual void Handle(glm::vec2 /*value*/) { Handle(); }
};

template <typename... Args>
class UiEvent {
public:
    UiEvent() = default;
    UiEvent(const UiEvent& other) : handlers(other.handlers) {}
    UiEvent& operator=(const UiEvent& other) {
        handlers = other.handlers;
        listeners_.clear();
        return *this;
    }

    std::vector<Ref<UiEventHandler>> handlers;  // authored

    void AddListener(std::function<void(Args...)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool IsEmpty() const { return handlers.empty() && listeners_.empty(); }

    // The content's handlers first (removed ones are skipped), then the code's listeners, each
    // in the order given. A listener added while raising is called from the next raise on.
    void Invoke(Args... args) {
        for (const auto& handler : handlers) {
            if (UiEventHandler* target = handler.Get(); target != nullptr && target->IsLive()) {
                target->Handle(args...);
            }
        }
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto listener = listeners_[i];
            listener(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace platform
