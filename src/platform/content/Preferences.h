#pragma once
// Preferences: 32-bit integers by key, kept in one JSON file. Absent keys read 0. Nothing is
// written until Save, which writes a temporary file, flushes it and renames it over the old one,
// so a crash never leaves a half-written file. A damaged file is moved aside (never deleted),
// a warning names it, and play starts from zero.
//
// Reached as Engine::Current().Service<Preferences>(); the app installs one bound to its file.
// A default-made store has no file: it keeps values in memory and Save does nothing.

#include <cstdint>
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
    // the old file as it was.
    void Save();

    const std::optional<std::string>& file() const { return file_; }

private:
    std::optional<std::string> file_;
    std::map<std::string, std::int32_t> values_;
    Log* log_ = nullptr;
};

}  // namespace platform
