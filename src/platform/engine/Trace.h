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
//
// Listeners hear every event as it is emitted, whether or not the lines are written (the
// game's sounds follow the events this way). An event may carry where it happened, for the
// listeners only; the line does not show it.

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Engine;

class Trace {
public:
    using Fields = nlohmann::json;
    // Hears an event: its name, its fields (an object or null) and where it happened, if known.
    using Listener = std::function<void(std::string_view event, const Fields& fields,
                                        const std::optional<glm::vec3>& where)>;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts writing lines to `out` (which must outlive the trace) for `engine`'s events.
    void Enable(Engine& engine, std::ostream& out);
    bool IsEnabled() const { return out_ != nullptr; }

    // One event: to the listeners, and as a line when enabled. `fields` is an object (or null
    // for none).
    void Write(std::string_view event, const Fields& fields = nullptr,
               const std::optional<glm::vec3>& where = std::nullopt);
    // The same through the current engine's trace; does nothing without one (TraceEvent).
    static void Emit(std::string_view event, const Fields& fields = nullptr,
                     const std::optional<glm::vec3>& where = std::nullopt);
    // Whether Emit reaches anyone (lines or listeners), for callers whose fields are costly to
    // gather.
    static bool IsOn();

    // Adds a listener; the id removes it again. A listener must not add or remove listeners.
    int AddListener(Listener listener);
    void RemoveListener(int id);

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
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 0;
};

// What game code calls: Trace::Emit on the current engine's trace.
inline void TraceEvent(std::string_view event,
                       const nlohmann::json& fields = nlohmann::json::object(),
                       const std::optional<glm::vec3>& where = std::nullopt) {
    Trace::Emit(event, fields, where);
}

}  // namespace platform
