#include "platform/engine/InputActions.h"

#include "platform/base/Log.h"
#include "platform/base/NumberText.h"

namespace platform {

float InputAction::Number(std::size_t index) const {
    if (index >= args.size()) {
        return 0.0f;
    }
    float value = 0.0f;
    const std::string& text = args[index];
    return ParseNumber(text, value) ? value : 0.0f;
}

void InputActions::Bind(const std::string& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

void InputActions::Unbind(const std::string& name) {
    handlers_.erase(name);
}

void InputActions::Dispatch(const InputAction& action, Log& log) {
    auto it = handlers_.find(action.name);
    if (it == handlers_.end()) {
        if (warned_.insert(action.name).second) {
            log.Warning("input action \"" + action.name + "\" has no handler yet; ignored");
        }
        return;
    }
    // Copied: the handler may rebind itself.
    const Handler handler = it->second;
    try {
        handler(action);
    } catch (const std::exception& error) {
        log.Error("input action \"" + action.name + "\" failed: " + error.what());
    }
}

}  // namespace platform
