#pragma once
// Preferences: 32-bit integers by key, kept in one JSON file ({"COINS": 350, "LEVEL": 2}).
// Absent keys read 0. Nothing is written until Save, which writes a temporary file, flushes it
// and renames it over the old one, so a crash never leaves a half-written file. A damaged file
// (not JSON, not an object of 32-bit integers) is moved aside to "<file>.damaged-<time>"
// (never deleted), a warning names both files, and play starts from zero. Temporary files that a
// killed run left beside the file ("<file>.tmp-PID" of a process that is gone) are removed
// when the store is made.
//
// Reached as Engine::Current().Service<Preferences>(); the app installs one bound to its file.
// A default-made store has no file: it keeps values in memory and Save does nothing.
//
// SaveOnEveryChange is for a game that may end at any moment without a last save (a browser
// tab closed or reloaded): from then on each change is saved at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Log;

class Preferences {
public:
    Preferences() = default;
    // Loads `file` if it exists; a damaged one is moved aside with a warning on `log`.
    Preferences(std::string file, Log* log);

    std::int32_t GetInt(const std::string& key) const;
    void SetInt(const std::string& key, std::int32_t value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    // Writes the values to the file at once (atomically). Throws on an I/O failure, leaving
    // the old file as it was; also when a file that could not be read or moved aside is in the
    // way, so that it is never overwritten.
    void Save();
    // From now on SetInt and DeleteKey save at once when they change what is stored, then call
    // `afterSave` (which copies the file on to the browser's persistent storage). A failed save
    // is logged as an error instead of thrown, the value stays set, and the next change tries
    // again.
    void SaveOnEveryChange(std::function<void()> afterSave = {});
    // Throws std::runtime_error naming the file and the reason when Save could not write it
    // (its folder cannot be made or written in, or a file that could not be read or moved
    // aside is in the way); writes nothing that stays.
    void CheckWritable() const;

    const std::optional<std::string>& file() const { return file_; }
    // Where a damaged file was moved to, if one was.
    const std::optional<std::string>& damagedCopy() const { return damagedCopy_; }

private:
    void Load();
    void RemoveStaleTemporaryFiles() const;
    void MoveAside(const std::string& problem);
    void Warn(const std::string& text) const;
    void Changed();

    std::optional<std::string> file_;
    std::map<std::string, std::int32_t> values_;
    Log* log_ = nullptr;
    std::optional<std::string> damagedCopy_;
    std::optional<std::string> saveBlocked_;  // why Save must not replace the file
    bool saveOnChange_ = false;
    std::function<void()> afterSave_;
};

// The default file: $XDG_DATA_HOME/squadrush/prefs.json, else
// ~/.local/share/squadrush/prefs.json; nullopt when neither variable is set.
std::optional<std::filesystem::path> DefaultPreferencesFile();

}  // namespace platform
