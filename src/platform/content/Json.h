#pragma once
// The JSON side of content files: reading a file, JSON pointers and short value texts for
// messages. Content keeps the key order of its files (ordered_json), so that a saved file
// lists fields in the order the code declares them.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::ordered_json;

// Objects and lists may nest this deep in a content file.
inline constexpr std::size_t kMaxJsonDepth = 1000;

// The parsed file; a ContentError when it cannot be read or is not JSON.
Json ReadJsonFile(const std::filesystem::path& file);
// The parsed text of `file`; a ContentError naming the file and where it went wrong when it is
// not JSON, holds a number too large for a double or nests deeper than kMaxJsonDepth.
Json ParseJson(std::string_view text, const std::string& file);

// `pointer` extended by one key or index, escaped as JSON pointers want ("~0", "~1").
std::string JsonPointer(const std::string& pointer, std::string_view key);
std::string JsonPointer(const std::string& pointer, std::size_t index);

// The text a content file is saved as: two-space indents, with short lists of plain values
// such as [0, 1.5, 3] on one line; ends with a newline.
std::string PrettyJson(const Json& value);

// The value as a message shows it: its JSON text, cut short when long.
std::string Describe(const Json& value);

}  // namespace platform
