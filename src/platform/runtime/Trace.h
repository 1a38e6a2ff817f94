#pragma once
// Trace: one JSON object per line for every game event, each with "frame", "t" (game seconds)
// and "event" (docs/trace.md lists them). Silent until enabled (squadrush --trace).
// Game code calls platform::TraceEvent("state", {{"state", "GAME"}}).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

class Trace {
public:
    using Writer = std::function<void(const std::string& line)>;

    void Enable(Writer writer) { writer_ = std::move(writer); }
    void Disable() { writer_ = nullptr; }
    bool enabled() const { return static_cast<bool>(writer_); }
    // Writes one line: {"frame":..,"t":..,"event":..,<fields>}.
    void Emit(std::string_view event, const nlohmann::json& fields, long frame, double t);

private:
    Writer writer_;
};

// Emits on the current engine's trace, when there is one and it is enabled.
void TraceEvent(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());

}  // namespace platform
