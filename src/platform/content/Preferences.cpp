/*
 * Holds integers in a map and mirrors them to a JSON file. A store made with a file first clears
 * leftover temporary files and then loads, which ends with the values taken over, the damaged file
 * moved aside, or saveBlocked_ set. Save and CheckWritable both refuse while saveBlocked_ is set,
 * so a file that could not be read is not replaced. Changes pass through Changed, which saves at
 * once if that was switched on and there is a file.
 */
#include "platform/content/Preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Printable.h"
#include "platform/content/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The format gives 15 characters, eight digits, a dash and six digits, which fit with the
    // ending zero.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// The values of a well-formed file, or the reason it is damaged.
std::string Parse(const std::string& text, std::map<std::string, std::int32_t>& values) {
    // `values` is filled while the members are checked, so after a failure it may hold some of
    // them; the caller must then discard it.
    nlohmann::json json;
    try {
        // parse_error derives from exception, so its handler has to stand first. The second one
        // catches numbers such as 1e400, which are well-formed but cannot be stored.
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        return "not valid JSON";
    } catch (const nlohmann::json::exception&) {
        return "holds a number beyond the range of any whole number";
    }
    if (!json.is_object()) {
        return "not a JSON object";
    }
    for (const auto& [key, value] : json.items()) {
        // True for signed and unsigned whole numbers alike; 350.0 is stored as a floating-point
        // number and is refused.
        if (!value.is_number_integer()) {
            return "\"" + key + "\" is not a whole number";
        }
        // Large positive numbers are stored as unsigned 64-bit and must be compared as such:
        // 18446744073709551615 read as signed would become -1 and seem to fit. The largest value
        // accepted is 2147483647.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) {
            return "\"" + key + "\" is outside the 32-bit range";
        }
        values[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    return "";
}

}  // namespace

Preferences::Preferences(std::string file, Log* log) : file_(std::move(file)), log_(log) {
    // Comes before anything in this object can write, which the cleanup relies on when it treats
    // files with this process's own id as leftovers.
    RemoveStaleTemporaryFiles();
    Load();
}

void Preferences::RemoveStaleTemporaryFiles() const {
    const fs::path path(*file_);
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code error;
    // A bare file name has no parent path, so the current folder is searched.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Paths are collected first and removed after the loop, because whether an iterator notices
    // changes to its folder is unspecified.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        // "<pid>-<random>" (a name without the random part is from an older version).
        const std::string rest = name.substr(prefix.size());
        const std::string digits = rest.substr(0, rest.find('-'));
        long pid = 0;
        const auto [at, problem] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The id must be all digits and above zero, since kill gives 0 and negative numbers a
        // meaning for process groups. "123" and "123-ab" pass; "12x-ab" and "123-" are left alone.
        if (problem != std::errc{} || at != digits.data() + digits.size() || pid <= 0 ||
            digits.size() + 1 == rest.size()) {
            continue;
        }
        // Another running game may be writing its own; this process writes none yet.
        const bool gone = pid == static_cast<long>(::getpid()) ||
                          (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        // Signal 0 sends nothing and only tests whether the process exists. A refusal for lack of
        // permission means it does, so only ESRCH counts as gone.
        if (gone) {
            stale.push_back(it->path());
        }
    }
    for (const auto& file : stale) {
        // A file that cannot be removed is left there without a message.
        fs::remove(file, error);
    }
}

void Preferences::CheckWritable() const {
    if (!file_) {
        return;
    }
    if (saveBlocked_) {
        throw std::runtime_error(*saveBlocked_ + ": it cannot be written");
    }
    const fs::path path(*file_);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    // The return value is also false when the folder already exists, so only `error` tells a
    // failure.
    fs::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("preferences file " + *file_ +
                                 " cannot be written: cannot create " + folder.string() + ": " +
                                 error.message());
    }
    // A save writes a temporary file beside the file and renames it: try the first half.
    const std::string probe = *file_ + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    // The name carries this process's id, so two running games do not share a probe, and one left
    // by a killed run matches the pattern that RemoveStaleTemporaryFiles looks for.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("preferences file " + *file_ +
                                 " cannot be written: " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

void Preferences::Load() {
    std::error_code error;
    if (!fs::exists(*file_, error)) {
        return;
    }
    // Links are followed, so a link to a regular file is accepted while a folder is not.
    if (!fs::is_regular_file(*file_, error)) {
        saveBlocked_ = "preferences file " + *file_ + " is not a regular file";
        Warn(*saveBlocked_ + "; playing from zero and not saving over it");
        return;
    }
    std::ifstream in(*file_, std::ios::binary);
    if (!in) {
        saveBlocked_ =
            "preferences file " + *file_ + " cannot be read (" + std::strerror(errno) + ")";
        Warn(*saveBlocked_ + "; playing from zero and not saving over it");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed into a local map, so that values from a file that turns out to be damaged never reach
    // values_.
    std::map<std::string, std::int32_t> values;
    if (const std::string problem = Parse(text.str(), values); !problem.empty()) {
        MoveAside(problem);
        return;
    }
    values_ = std::move(values);
}

void Preferences::MoveAside(const std::string& problem) {
    const std::string base = *file_ + ".damaged-" + Timestamp();
    std::string aside = base;
    std::error_code error;
    // Renaming would replace an existing file on POSIX systems, so a free name is sought: the base
    // name, then "-2", "-3" and so on.
    for (int n = 2; fs::exists(aside, error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(*file_, aside, error);
    if (error) {
        saveBlocked_ = "damaged preferences file " + *file_ + " could not be moved aside (" +
                       error.message() + ")";
        Warn("preferences file " + *file_ + " is damaged (" + problem +
             ") and could not be moved to " + aside + " (" + error.message() +
             "); playing from zero and not saving over it");
        return;
    }
    // saveBlocked_ stays unset here: the old path is free again, and the next Save may write a new
    // file there.
    damagedCopy_ = aside;
    Warn("preferences file " + *file_ + " is damaged (" + problem + "); moved it to " + aside +
         " and playing from zero");
}

void Preferences::Warn(const std::string& text) const {
    if (log_ != nullptr) {
        log_->Warning(Printable(text));  // keys and paths come from outside
    }
}

std::int32_t Preferences::GetInt(const std::string& key) const {
    // A lookup that adds nothing, so reading an absent key does not make HasKey true.
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Preferences::SetInt(const std::string& key, std::int32_t value) {
    // An existing entry is left as it is, which lets the old value be compared. A new key counts
    // as a change even when set to 0; setting the same value again does not.
    const auto [at, added] = values_.try_emplace(key, value);
    if (added || at->second != value) {
        at->second = value;
        Changed();
    }
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) {
        Changed();
    }
}

void Preferences::SaveOnEveryChange(std::function<void()> afterSave) {
    // Saves nothing by itself: changes made earlier reach the file with the next change or an
    // explicit Save.
    saveOnChange_ = true;
    afterSave_ = std::move(afterSave);
}

void Preferences::Changed() {
    if (!saveOnChange_ || !file_) {
        return;
    }
    try {
        Save();
    } catch (const std::exception& error) {
        if (log_ != nullptr) {
            log_->Error(error.what());
        }
        // Returns before the callback, so afterSave_ runs only after a save that succeeded.
        return;
    }
    if (afterSave_) {
        afterSave_();
    }
}

void Preferences::Save() {
    if (!file_) {
        return;
    }
    if (saveBlocked_) {
        throw std::runtime_error("preferences not saved: " + *saveBlocked_);
    }
    // Parentheses matter: with braces the library would wrap the map in a list. An empty map
    // becomes {}, which loads again as an empty store.
    const nlohmann::json json(values_);
    WriteFileAtomically(*file_, json.dump(2) + "\n");
}

std::optional<fs::path> DefaultPreferencesFile() {
    // A relative path is ignored and the choice falls to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && fs::path(data).is_absolute()) {
        return fs::path(data) / "squadrush" / "prefs.json";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "squadrush" / "prefs.json";
    }
    return std::nullopt;
}

}  // namespace platform
