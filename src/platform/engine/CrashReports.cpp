/*
 * Turns errors that escape a scene's component phases into JSON files in the crash folder. Attach
 * installs a listener that describes the component and passes the error to Record, which skips
 * repeats, writes the file and then prunes the oldest reports. File names carry the UTC time and
 * then a counter, and pruning relies on that.
 */
#include "platform/engine/CrashReports.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/base/Log.h"
#include "platform/content/AtomicFile.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// "2026-12-23T12:49:16.120Z" for the file's contents, "20261223T124916120Z" for its name.
std::pair<std::string, std::string> UtcStamps() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part that whole seconds drop: 5120 ms leaves 120.
    const long long millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    char name[64];
    // strftime returns the length it wrote, so the milliseconds are appended from there; its limit
    // of 40 leaves them room in the 64 bytes.
    const std::size_t textEnd = std::strftime(text, 40, "%Y-%m-%dT%H:%M:%S", &utc);
    const std::size_t nameEnd = std::strftime(name, 40, "%Y%m%dT%H%M%S", &utc);
    std::snprintf(text + textEnd, sizeof text - textEnd, ".%03lldZ", millis);
    std::snprintf(name + nameEnd, sizeof name - nameEnd, "%03lldZ", millis);
    return {text, name};
}

// Zero-filled, so that name order stays write order.
std::string Counter(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%06ld", n);
    return text;
}

// Pruning counts and removes only files that match here, so others in the folder are left alone.
bool IsReportFile(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with("crash-") && file.extension() == ".json";
}

}  // namespace

CrashReports::CrashReports(std::optional<fs::path> dataFolder, Log* log) : log_(log) {
    if (dataFolder) {
        folder_ = *dataFolder / "crashes";
    }
}

std::optional<fs::path> CrashReports::Record(std::string_view message, std::string_view component,
                                             std::string_view phase) {
    if (!folder_) {
        return std::nullopt;
    }
    // The triple is remembered before the write, so an error whose report could not be written is
    // not tried again in this run.
    if (!recorded_.emplace(message, component, phase).second) {
        return std::nullopt;
    }
    const auto [time, stamp] = UtcStamps();
    const nlohmann::ordered_json report = {
        {"time", time}, {"message", message}, {"component", component}, {"phase", phase}};
    // The counter keeps two reports of one millisecond apart, in order.
    const fs::path file = *folder_ / ("crash-" + stamp + "-" + Counter(++written_) + ".json");
    try {
        // The replace handler substitutes invalid UTF-8 in a message, where the default would
        // throw.
        WriteFileAtomically(
            file,
            report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
        DropOldReports();
    } catch (const std::exception& error) {
        if (log_ != nullptr) {
            log_->Warning(std::string("crash report not written: ") + error.what());
        }
        return std::nullopt;
    }
    return file;
}

void CrashReports::DropOldReports() const {
    // With an error code, a folder that cannot be opened gives an empty list, and a failed removal
    // is passed over.
    std::error_code error;
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(*folder_, error)) {
        if (IsReportFile(entry.path())) {
            reports.push_back(entry.path());
        }
    }
    if (reports.size() <= kKeep) {
        return;
    }
    // Names start with the time, so name order is age order.
    std::sort(reports.begin(), reports.end());
    // With 23 reports and kKeep 20, i takes 0, 1 and 2, so the three oldest go.
    for (std::size_t i = 0; i + kKeep < reports.size(); ++i) {
        fs::remove(reports[i], error);
    }
}

void CrashReports::Attach(Scene& scene) {
    // The listener captures this object, which must therefore outlive the scene's use of it.
    scene.SetPhaseErrorListener(
        [this](Component& component, std::string_view phase, std::string_view what) {
            // A component without an owner has no path and is described by its type name alone.
            std::string where;
            if (component.HasOwner()) {
                where.append(component.object().Path()).append(" ");
            }
            where.append("(").append(component.TypeName()).append(")");
            Record(what, where, phase);
        });
}

}  // namespace platform
