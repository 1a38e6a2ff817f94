#include "platform/content/Preferences.h"

// Placeholder for the in-memory store; the file-backed load and the atomic save are filled in
// with the content layer.

namespace platform {

Preferences::Preferences(std::string file, Log* log) : file_(std::move(file)), log_(log) {}

std::int32_t Preferences::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Preferences::SetInt(const std::string& key, std::int32_t value) { values_[key] = value; }

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) { values_.erase(key); }

void Preferences::Save() {}

}  // namespace platform
