#pragma once
// CrashReports: an error that escapes a component's phase (a click handler that raises, say)
// is written to a small JSON file in the user's data folder, below "crashes/":
//
//   {"time": "2026-12-23T12:49:16.120Z", "message": "test exception please ignore",
//    "component": "Canvas/CrashButton (CrashlyticsExample)", "phase": "OnClick"}
//
// The frame goes on as before; the error is logged by the scene either way. The same error
// from the same component and phase is written once per run, so that a component failing
// every frame does not write a file every frame; only the newest kKeep reports are kept.
//
// An engine service the executable installs with the user's data folder; Attach makes it
// listen to a scene's escaped errors.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace platform {

class Scene;
class Log;

class CrashReports {
public:
    static constexpr std::size_t kKeep = 20;

    // Reports go to <data folder>/crashes; with no data folder nothing is written.
    explicit CrashReports(std::optional<std::filesystem::path> dataFolder, Log* log = nullptr);

    // Writes one report; returns its file, or nullopt when none was written (a repeat, no
    // folder, or the disk refused: that is logged as a warning). Never throws.
    std::optional<std::filesystem::path> Record(std::string_view message,
                                                std::string_view component, std::string_view phase);
    // Records every error that escapes a phase of `scene`'s components from now on.
    void Attach(Scene& scene);

    const std::optional<std::filesystem::path>& folder() const { return folder_; }

private:
    void DropOldReports() const;

    std::optional<std::filesystem::path> folder_;
    Log* log_ = nullptr;
    std::set<std::tuple<std::string, std::string, std::string>> recorded_;
    long written_ = 0;
};

}  // namespace platform
