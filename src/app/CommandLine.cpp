#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

namespace app {
namespace {

template <typename Number>
Number ParseNumber(const std::string& flag, const std::string& text) {
    Number value{};
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc{} || ptr != end) {
        throw CommandLineError(flag + ": '" + text + "' is not a valid number");
    }
    return value;
}

double ParseSeconds(const std::string& flag, const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || !(value >= 0)) {
        throw CommandLineError(flag + ": '" + text + "' is not a number of seconds");
    }
    return value;
}

}  // namespace

// "WxH", both whole numbers from 1 to 8192.
static std::pair<int, int> ParseSize(const std::string& flag, const std::string& text) {
    const auto x = text.find('x');
    if (x != std::string::npos) {
        const std::string w = text.substr(0, x);
        const std::string h = text.substr(x + 1);
        int width = 0;
        int height = 0;
        const auto [wEnd, wError] = std::from_chars(w.data(), w.data() + w.size(), width);
        const auto [hEnd, hError] = std::from_chars(h.data(), h.data() + h.size(), height);
        if (!w.empty() && !h.empty() && wError == std::errc{} && hError == std::errc{} &&
            wEnd == w.data() + w.size() && hEnd == h.data() + h.size() && width >= 1 &&
            height >= 1 && width <= 8192 && height <= 8192) {
            return {width, height};
        }
    }
    throw CommandLineError(flag + " '" + text + "': expected WIDTHxHEIGHT in pixels, 1 to 8192");
}

std::string Usage() {
    return "usage:\n"
           "  squadrush [--level N] [--seed S] [--content DIR] [--prefs FILE]    play in a window\n"
           "  squadrush --headless [--frames N | --seconds S] [--input FILE] [--trace]\n"
           "                   [--levels N]                                    no window, 60 Hz;\n"
           "                                              --levels: N levels in a row, as a "
           "player going on\n"
           "  squadrush --screenshot FILE --seconds S [--size WxH] [...]       a picture of that "
           "moment\n"
           "  squadrush --generate-level N [--seed S] [--content DIR]          refill a level "
           "sequence\n"
           "  squadrush --check-levels [--levels A-B] [--seeds N] [--jobs J]     play every level "
           "with the\n"
           "                                              autopilot and a naive player; one line "
           "a level\n"
           "  squadrush --help | --version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    using Handler = std::function<void(const std::string&, const std::string&)>;
    const std::map<std::string, Handler> withValue = {
        {"--level", [&](auto& f, auto& v) { line.level = ParseNumber<int>(f, v); }},
        {"--seed", [&](auto& f, auto& v) { line.seed = ParseNumber<std::uint64_t>(f, v); }},
        {"--content", [&](auto&, auto& v) { line.contentDir = v; }},
        {"--prefs", [&](auto&, auto& v) { line.prefsFile = v; }},
        {"--frames", [&](auto& f, auto& v) { line.frames = ParseNumber<long>(f, v); }},
        {"--seconds", [&](auto& f, auto& v) { line.seconds = ParseSeconds(f, v); }},
        {"--input", [&](auto&, auto& v) { line.inputFile = v; }},
        {"--screenshot", [&](auto&, auto& v) { line.screenshotFile = v; }},
        {"--size", [&](auto& f, auto& v) { line.size = ParseSize(f, v); }},
        {"--generate-level",
         [&](auto& f, auto& v) { line.generateLevel = ParseNumber<int>(f, v); }},
        {"--levels", [&](auto&, auto& v) { line.levels = v; }},
        {"--seeds", [&](auto& f, auto& v) { line.seeds = ParseNumber<int>(f, v); }},
        {"--jobs", [&](auto& f, auto& v) { line.jobs = ParseNumber<int>(f, v); }},
    };
    const std::map<std::string, bool*> flags = {
        {"--help", &line.help},       {"-h", &line.help},
        {"--version", &line.version}, {"--headless", &line.headless},
        {"--trace", &line.trace},     {"--check-levels", &line.checkLevels}};

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
        } else if (auto option = withValue.find(arg); option != withValue.end()) {
            if (i + 1 >= args.size()) {
                throw CommandLineError(arg + " needs a value");
            }
            option->second(arg, args[++i]);
        } else {
            throw CommandLineError("unknown option '" + arg + "'");
        }
    }
    if (line.frames && *line.frames < 0) {
        throw CommandLineError("--frames must not be negative");
    }
    if (line.frames && line.seconds) {
        throw CommandLineError("--frames and --seconds exclude each other");
    }
    if (line.seeds && *line.seeds < 1) {
        throw CommandLineError("--seeds must be at least 1");
    }
    if (line.jobs && *line.jobs < 1) {
        throw CommandLineError("--jobs must be at least 1");
    }
    if (line.levels && !line.checkLevels) {
        // A headless run plays that many levels in a row.
        const int count = ParseNumber<int>("--levels", *line.levels);
        if (count < 1) {
            throw CommandLineError("--levels must be at least 1");
        }
    }
    if (line.screenshotFile && !line.seconds) {
        throw CommandLineError("--screenshot needs --seconds");
    }
    return line;
}

}  // namespace app
