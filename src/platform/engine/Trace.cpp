#include "platform/engine/Trace.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

// Game seconds and positions carry float noise; a trace reader wants 1.0, not 1.0000000118.
double Rounded(double value, double perUnit) {
    return std::round(value * perUnit) / perUnit + 0.0;
}

}  // namespace

Trace::~Trace() {
    if (engine_ != nullptr && logSink_ != 0) {
        engine_->log().RemoveSink(logSink_);
    }
}

void Trace::Enable(Engine& engine, std::ostream& out) {
    if (out_ != nullptr) {
        out_ = &out;
        return;
    }
    engine_ = &engine;
    out_ = &out;
    engine.log().SetConsole(false);
    logSink_ = engine.log().AddSink([this](LogLevel level, const std::string& text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    engine.OnSceneLoaded([this](int) { Write("reload"); });
}

void Trace::Write(std::string_view event, const Fields& fields,
                  const std::optional<glm::vec3>& where) {
    for (const auto& [id, listener] : listeners_) {
        listener(event, fields, where);
    }
    if (out_ == nullptr) {
        return;
    }
    const Time& time = engine_->time();
    nlohmann::ordered_json line;  // "frame", "t", "event" lead every line
    line["frame"] = time.frameCount + (engine_->scene().IsStepping() ? 1 : 0);
    line["t"] = Rounded(time.time, 1e4);
    line["event"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    // Flushed a line at a time: a reader of a pipe sees each event as it happens.
    *out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
          << std::flush;
}

void Trace::Emit(std::string_view event, const Fields& fields,
                 const std::optional<glm::vec3>& where) {
    if (!Engine::HasCurrent()) {
        return;
    }
    if (Trace* trace = Engine::Current().FindService<Trace>()) {
        trace->Write(event, fields, where);
    }
}

bool Trace::IsOn() {
    if (!Engine::HasCurrent()) {
        return false;
    }
    const Trace* trace = Engine::Current().FindService<Trace>();
    return trace != nullptr && (trace->IsEnabled() || !trace->listeners_.empty());
}

int Trace::AddListener(Listener listener) {
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Trace::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Trace::AfterFrame() {
    if (out_ == nullptr) {
        return;
    }
    // A small margin so that sixty 1/60 s steps count as a whole second.
    const auto seconds = static_cast<long>(std::floor(engine_->time().time + 1e-6));
    while (ticksWritten_ < seconds) {
        ++ticksWritten_;
        const glm::vec3 squad = squadPosition_ ? squadPosition_() : glm::vec3(0.0f);
        Fields fields = {
            {"squad", {Rounded(squad.x, 1e3), Rounded(squad.y, 1e3), Rounded(squad.z, 1e3)}},
            {"soldiers", soldierCount_ ? soldierCount_() : 0},
            {"enemies", enemyCount_ ? enemyCount_() : 0}};
        if (bulletCount_) {
            fields["bullets"] = bulletCount_();
        }
        Write("tick", fields);
    }
}

void Trace::SetSquadPositionSource(std::function<glm::vec3()> source) {
    squadPosition_ = std::move(source);
}
void Trace::SetSoldierCountSource(std::function<int()> source) {
    soldierCount_ = std::move(source);
}
void Trace::SetEnemyCountSource(std::function<int()> source) {
    enemyCount_ = std::move(source);
}

void Trace::SetBulletCountSource(std::function<long()> source) {
    bulletCount_ = std::move(source);
}

}  // namespace platform
