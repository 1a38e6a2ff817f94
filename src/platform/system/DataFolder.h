#pragma once
// The user's data folder: where the game keeps what it writes for the user (the local service
// clients' event log, crash reports). $XDG_DATA_HOME/squadrush (when absolute), else
// ~/.local/share/squadrush; none when neither variable is set. The preferences file lives in
// the same folder by default.
//
// Reached as Engine::Current().Service<DataFolder>(); tests point it at a folder of their own.

#include <filesystem>
#include <optional>

namespace platform {

// The folder by the rule above, from the environment.
std::optional<std::filesystem::path> UserDataFolder();

class DataFolder {
public:
    DataFolder() : path_(UserDataFolder()) {}
    explicit DataFolder(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

    // The folder (it need not exist yet), or none: then nothing is written.
    const std::optional<std::filesystem::path>& path() const { return path_; }

private:
    std::optional<std::filesystem::path> path_;
};

}  // namespace platform
