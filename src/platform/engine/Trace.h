#pragma once
// Trace: the game's events as JSON lines, one object a line, for tests and tools outside the
// code (docs/trace.md lists every event). Every line starts with "frame" (the frame the event
// belongs to, from 1; 0 before the first frame), "t" (game seconds) and "event", then the
// event's own fields:
//
//   platform::TraceEvent("gate", {{"bonus", "x3"}, {"amount", 14}});
//
// A service of the engine (Engine::Current().Service<Trace>()), silent until enabled. Once on,
// log lines become "log" events (and leave the console, so the output stays pure JSON lines),
// each scene load writes "reload", and AfterFrame writes a "tick" each second of game time.

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace platform {

class Engine;

class Trace {
public:
    using Fields = nlohmann::json;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts writing lines to `out` (which must outlive the trace) for `engine`'s events.
    void Enable(Engine& engine, std::ostream& out);
    bool IsEnabled() const { return out_ != nullptr; }

    // One event line, when enabled. `fields` is an object (or null for none).
    void Write(std::string_view event, const Fields& fields = nullptr);
    // The same through the current engine's trace; does nothing without one (TraceEvent).
    static void Emit(std::string_view event, const Fields& fields = nullptr);
    // Whether Emit writes anything, for callers whose fields are costly to gather.
    static bool IsOn();

    // Called after every frame: a "tick" for each whole second of game time passed.
    void AfterFrame();

    // What the tick reports, set by the game; until then the squad is at the origin and the
    // counts are 0. A source must stay safe across scene loads (hold Refs, not pointers).
    void SetSquadPositionSource(std::function<glm::vec3()> source);
    void SetSoldierCountSource(std::function<int()> source);
    void SetEnemyCountSource(std::function<int()> source);
    // Bullets fired so far; the tick reports them as "bullets" once this is set.
    void SetBulletCountSource(std::function<long()> source);

private:
    Engine* engine_ = nullptr;
    std::ostream* out_ = nullptr;
    int logSink_ = 0;
    long ticksWritten_ = 0;
    std::function<glm::vec3()> squadPosition_;
    std::function<int()> soldierCount_;
    std::function<int()> enemyCount_;
    std::function<long()> bulletCount_;
};

// What game code calls: Trace::Emit on the current engine's trace.
inline void TraceEvent(std::string_view event,
                       const nlohmann::json& fields = nlohmann::json::object()) {
    Trace::Emit(event, fields);
}

}  // namespace platform
