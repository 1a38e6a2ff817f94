#pragma once
// LocalEventLog: what the local service clients report (app activations, received messages),
// one JSON object a line in "events.jsonl" in the user's data folder:
//
//   {"time":"2026-12-23T12:49:16Z","event":"activate_app"}
//   {"time":"2026-12-23T12:50:02Z","event":"message","from":"news"}
//
// It never holds a registration token or anything about the player. The file stays small:
// once it would pass kMaxBytes it is renamed to "events.1.jsonl" (replacing the older one) and
// a new one begins. A disk that refuses is logged once as a warning; play goes on.
//
// Reached as Engine::Current().Service<LocalEventLog>() (the DataFolder service's folder).

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace platform {
class Log;
}

namespace TarskGameKit {

class LocalEventLog {
public:
    static constexpr std::uintmax_t kMaxBytes = 64 * 1024;

    LocalEventLog();
    // With no folder nothing is written.
    explicit LocalEventLog(std::optional<std::filesystem::path> folder,
                           platform::Log* log = nullptr);

    // Appends {"time", "event", fields...}; `fields` is an object or null.
    void Append(std::string_view event, const nlohmann::json& fields = nullptr);

    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    std::optional<std::filesystem::path> file_;
    platform::Log* log_ = nullptr;
    bool warned_ = false;
};

}  // namespace TarskGameKit
