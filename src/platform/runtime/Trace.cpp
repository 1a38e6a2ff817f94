/*
 * Builds one JSON line per event and hands it to the writer; TraceEvent supplies the current
 * engine's frame and time.
 */
#include "platform/runtime/Trace.h"

#include <cmath>

#include "platform/runtime/Engine.h"

namespace platform {

void Trace::Emit(std::string_view event, const nlohmann::json& fields, long frame, double t) {
    if (!writer_) {
        return;
    }
    // The ordered type keeps insertion order, so frame, t and event lead each line.
    nlohmann::ordered_json line;
    line["frame"] = frame;
    // Rounded to milliseconds: 1.23456 becomes 1.235.
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["event"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    writer_(line.dump());
}

void TraceEvent(std::string_view event, const nlohmann::json& fields) {
    if (!Engine::HasCurrent()) {
        return;
    }
    Engine& engine = Engine::Current();
    Trace* trace = engine.FindService<Trace>();
    if (trace == nullptr || !trace->enabled()) {
        return;
    }
    trace->Emit(event, fields, engine.time().frameCount, engine.time().time);
}

}  // namespace platform
