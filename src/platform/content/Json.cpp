#include "platform/content/Json.h"

#include <fstream>
#include <sstream>

#include "platform/content/ContentError.h"

namespace platform {

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(file.string(), "", "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        // nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 5: ...";
        // keep the place and the reason.
        std::string reason = e.what();
        const std::string marker = "parse error at ";
        if (auto at = reason.find(marker); at != std::string::npos) {
            reason = reason.substr(at + marker.size());
        }
        if (auto colon = reason.find(": "); colon != std::string::npos) {
            throw ContentError(file.string(), reason.substr(0, colon),
                               "not valid JSON: " + reason.substr(colon + 2));
        }
        throw ContentError(file.string(), "", "not valid JSON: " + reason);
    }
}

std::string JsonPointer(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonPointer(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

namespace {

bool IsFlatList(const Json& value) {
    if (!value.is_array() || value.empty() || value.size() > 8) {
        return false;
    }
    for (const Json& element : value) {
        if (element.is_structured()) {
            return false;
        }
    }
    return true;
}

void Pretty(const Json& value, int indent, std::string& out) {
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, member] : value.items()) {
            out += inner + Json(key).dump() + ": ";
            Pretty(member, indent + 2, out);
            out += ++i < value.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (value.is_array() && !value.empty() && !IsFlatList(value)) {
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += inner;
            Pretty(value[i], indent + 2, out);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else if (IsFlatList(value)) {
        out += "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ", ") + value[i].dump();
        }
        out += "]";
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string PrettyJson(const Json& value) {
    std::string out;
    Pretty(value, 0, out);
    return out + "\n";
}

std::string Describe(const Json& value) {
    constexpr std::size_t kLongest = 40;
    std::string text = value.dump();
    if (text.size() > kLongest) {
        text = text.substr(0, kLongest - 3) + "...";
    }
    return text;
}

}  // namespace platform
