/*
 * Turns each event into one JSON line and appends it to a file opened afresh on every call. The
 * text is built first, since its length decides whether the current file is set aside before the
 * write. Disk errors arrive as codes or stream state, not exceptions.
 */
#include "kit/services/LocalEventLog.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/system/DataFolder.h"

namespace fs = std::filesystem;

namespace TarskGameKit {
namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

LocalEventLog::LocalEventLog()
    : LocalEventLog(platform::Engine::Current().Service<platform::DataFolder>().path(),
                    &platform::Engine::Current().log()) {}

LocalEventLog::LocalEventLog(std::optional<fs::path> folder, platform::Log* log) : log_(log) {
    if (folder) {
        file_ = *folder / "events.jsonl";
    }
}

void LocalEventLog::Append(std::string_view event, const nlohmann::json& fields) {
    if (!file_) {
        return;
    }
    nlohmann::ordered_json line = {{"time", UtcNow()}, {"event", event}};
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    // Bytes that are not valid UTF-8, say in a sender's name, become the replacement character;
    // the default handler would throw.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::error_code error;
    fs::create_directories(file_->parent_path(), error);
    const auto size = fs::file_size(*file_, error);
    // A missing file sets the error and skips the rename. With 65,000 bytes present, a 600-byte
    // line would make 65,600, above 65,536, so the old file moves first.
    if (!error && size + text.size() > kMaxBytes) {
        fs::path older = *file_;
        older.replace_extension(".1.jsonl");
        fs::rename(*file_, older, error);
    }
    std::ofstream out(*file_, std::ios::app | std::ios::binary);
    out << text;
    out.flush();
    if (!out && !warned_) {
        warned_ = true;
        if (log_ != nullptr) {
            log_->Warning("could not write the event log " + file_->string());
        }
    }
}

}  // namespace TarskGameKit
