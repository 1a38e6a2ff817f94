/*
 * Turns JSON text into values and values back into text, with read failures reported as a
 * ContentError that carries the file and a place. ReadJsonFile loads the bytes and hands them to
 * ParseJson, which measures the bracket nesting and tries a plain parse first. Only when that
 * fails, or the text is too deep, does FollowedParse run over the same text with a callback that
 * keeps a stack of open lists and objects, from which the place is built. Writing goes the other
 * way, through one recursive function that appends to a shared string.
 */
#include "platform/content/Json.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/content/ContentError.h"

namespace platform {

namespace {

// Follows the parser through the document, so that an error it cannot place itself (a number
// out of range, nesting too deep) still names its JSON pointer.
class ParsePlace {
public:
    // Carries no data: the stack of levels survives the throw, so the handler asks the ParsePlace
    // itself for the pointer.
    struct TooDeep {};

    // Returning true tells the parser to keep the value; false would drop it from the result.
    bool Follow(Json::parse_event_t event, const Json& parsed) {
        using Event = Json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Tested before the push and before StartElement, so the 1001st open bracket
                // throws while the stack still holds 1000 levels and the enclosing list has not
                // yet counted the new element.
                if (levels_.size() == kMaxJsonDepth) {
                    throw TooDeep{};
                }
                // Must come before the push: the new list or object is an element of the list
                // around it, not of itself.
                StartElement();
                levels_.push_back({event == Event::array_start, "", 0});
                break;
            case Event::key:
                levels_.back().key = parsed.get<std::string>();
                break;
            case Event::value:
                StartElement();
                break;
            case Event::object_end:
            case Event::array_end:
                levels_.pop_back();
                break;
        }
        return true;
    }

    // The pointer of the value being read when the parser stopped.
    std::string Pointer() const {
        // For {"a": [1, {"b": 1e400}]} the levels are an object at key "a", a list with 2 elements
        // started and an object at key "b", which gives "/a/1/b".
        std::string pointer;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (!level.list) {
                pointer = JsonPointer(pointer, level.key);
            } else if (i + 1 == levels_.size()) {
                // The innermost list stopped before counting the element it was reading.
                pointer = JsonPointer(pointer, level.started);
            } else {
                // An outer list has already counted the element that is still open inside it, so
                // its index is one less than the count.
                pointer = JsonPointer(pointer, level.started - 1);
            }
        }
        return pointer;
    }

private:
    // An object level uses only key, a list level only started.
    struct Level {
        bool list;
        std::string key;
        std::size_t started;
    };

    void StartElement() {
        if (!levels_.empty() && levels_.back().list) {
            ++levels_.back().started;
        }
    }

    std::vector<Level> levels_;
};

}  // namespace

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(file.string(), "", "cannot be read");
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which ParseJson then reports as not valid JSON.
    text << in.rdbuf();
    return ParseJson(text.str(), file.string());
}

namespace {

// How deep the text's lists and objects nest, brackets in strings aside: a quick look before
// parsing, so that only a file that is too deep pays for following the parser.
std::size_t NestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth rises before it is compared, so "[[1], {}]" gives 2.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 keeps a stray closing bracket from wrapping the unsigned
            // count to a huge depth; the parser rejects such text later.
            --depth;
        }
    }
    return deepest;
}

// Parses following the parser, and turns every failure into a ContentError with its place.
Json FollowedParse(std::string_view text, const std::string& file) {
    // Declared outside the try block because the handlers read it after the parse has been
    // abandoned.
    ParsePlace place;
    try {
        return Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
            return place.Follow(event, parsed);
        });
    } catch (const Json::parse_error& e) {
        // nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 5: ...";
        // keep the place and the reason.
        std::string reason = e.what();
        const std::string marker = "parse error at ";
        if (auto at = reason.find(marker); at != std::string::npos) {
            reason = reason.substr(at + marker.size());
        }
        if (auto colon = reason.find(": "); colon != std::string::npos) {
            throw ContentError(file, reason.substr(0, colon),
                               "not valid JSON: " + reason.substr(colon + 2));
        }
        throw ContentError(file, "", "not valid JSON: " + reason);
    } catch (const Json::out_of_range& e) {
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
        std::string number = e.what();
        // Keeps what stands between the first and the last quote, here 1e400; without a quote the
        // whole library message is shown.
        if (auto quote = number.find('\''); quote != std::string::npos) {
            number = number.substr(quote + 1, number.rfind('\'') - quote - 1);
        }
        throw ContentError(file, place.Pointer(), "number " + number + " is out of range");
    } catch (const ParsePlace::TooDeep&) {
        // A pointer at the depth limit is long: 1000 nested lists, each at index 0, already make
        // 2000 characters of "/0".
        constexpr std::size_t kShown = 120;
        std::string where = place.Pointer();
        if (where.size() > kShown) {
            where = where.substr(0, kShown) + "...";
        }
        throw ContentError(file, where,
                           "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
}

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
    // The depth is checked before the plain parse, which has no limit of its own here; exactly
    // kMaxJsonDepth levels still pass.
    if (NestingDepth(text) <= kMaxJsonDepth) {
        try {
            return Json::parse(text);
        } catch (const Json::exception&) {
            // Parsed again below, following the parser, to say where and why.
        }
    }
    return FollowedParse(text, file);
}

std::string JsonPointer(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    // Escapes in a single pass, so the "~" of an escape just written is not escaped again: the key
    // "a/b~c" becomes "a~1b~0c".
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
    // An empty list does not count as flat; Pretty then lets dump write it as "[]". A list of 9
    // plain values is too long and gets one line per element.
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

// Appends the value without indenting its first line, since the caller has already written the
// indent or the key before it. `indent` is the column of the closing bracket; members stand two
// further in.
void Pretty(const Json& value, int indent, std::string& out) {
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, member] : value.items()) {
            // Dumping the key as a JSON string adds the quotes and escapes the characters that
            // need it.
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
        // Plain values and empty objects or lists end here.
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
        // Leaves room for the dots: 37 bytes of text and 3 dots make 40.
        text = text.substr(0, kLongest - 3) + "...";
    }
    return text;
}

}  // namespace platform
