#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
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
    if (!(value <= kMaxSeconds)) {
        throw CommandLineError(flag + ": '" + text + "' is out of range (0 to 86400 seconds)");
    }
    return value;
}

int ParseLevel(const std::string& flag, const std::string& text) {
    const int level = ParseNumber<int>(flag, text);
    if (level < 0) {
        throw CommandLineError(flag + ": '" + text + "' is not a level (0 or more)");
    }
    return level;
}

// A picture is written as its name says: PNG or JPEG.
std::string PictureFile(const std::string& flag, const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") {
        throw CommandLineError(flag + ": '" + file + "' must end in .png, .jpg or .jpeg");
    }
    return file;
}

// "WxH", both whole numbers from 1 to 8192.
std::pair<int, int> ParseSize(const std::string& flag, const std::string& text) {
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

}  // namespace

std::string Usage() {
    return R"(usage:
  squadrush [--level N] [--seed S] [--content DIR] [--prefs FILE]     play in a window
  squadrush --headless [--frames N | --seconds S] [--input FILE] [--trace]
  squadrush --screenshot FILE --seconds S [--size WxH] [...]        a picture of that moment
  squadrush ... --audio-out FILE.wav                                what the game plays, as WAV
  squadrush --generate-level N [--seed S] [--output FILE]           refill a level sequence
  squadrush --check-levels [--levels A-B] [--seeds N] [--jobs J]    the level check
  squadrush --help | --version

flags:
  --level N           play level N (0 or more) instead of the stored one; a retry plays it
                      again, going on to the next level plays the stored level + 1
  --seed S            seed of the game's random numbers (default 1): same seed, same run
  --content DIR       the content folder (default: the source tree's content/)
  --prefs FILE        where coins and level are kept
                      (default ~/.local/share/squadrush/prefs.json)
  --headless          no window: fixed 60 Hz frames; the autopilot plays one level
                      unless --input is given
  --levels N          with --headless: the autopilot plays N levels in a row, going on
                      after a win and retrying after a loss, one line a level
  --frames N          stop after N frames
  --seconds S         stop after S game seconds (0 to 86400)
  --input FILE        timed actions instead of the autopilot (a run lasts 10 s by default)
  --trace             one JSON line per game event on stdout (docs/trace.md)
  --screenshot FILE   draw the last frame into FILE (.png, or .jpg / .jpeg for JPEG);
                      needs a display (scripts/with-display gives one)
  --size WxH          the screen in pixels, headless and for --screenshot (default 540x960)
  --audio-out FILE    write what the mixer plays to FILE (a WAV file; deterministic headless)
  --generate-level N  refill the chunk list of the level sequence with levelNumber N and
                      save it over its file in the content
  --output FILE       with --generate-level: write the sequence to FILE instead, leaving
                      the content as it is
  --check-levels      play every authored level with the autopilot and with a naive player
                      who never changes formation, over seeds 1 to N, in parallel processes;
                      one line a level (docs/levels.md); fails when the autopilot loses a
                      level or a run neither wins nor loses within 5 minutes of game time
  --levels A-B        with --check-levels: only those levels (or one: --levels N)
  --seeds N           with --check-levels: seeds 1 to N (default 8)
  --jobs J            with --check-levels: processes at a time (default: all cores)

input file (--input), one action a line, times in game seconds, never decreasing:
  0.5 play            # a comment
  2   formation SQUARE_LEFT      (SQUARE, SQUARE_LEFT, SQUARE_RIGHT, TRIANGLE, SPLIT)
  3   merge
  9   tap 270 120                (a tap at screen pixels, origin bottom-left)
  9   press 120 480              (then: 9.2 move 200 480, 9.5 release)
  10  sound off                  (sound, sound on, sound off)
  30  next                       (after a win; retry after a win or a loss)
)";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    using Handler = std::function<void(const std::string&, const std::string&)>;
    const std::map<std::string, Handler> withValue = {
        {"--level", [&](auto& f, auto& v) { line.level = ParseLevel(f, v); }},
        {"--seed", [&](auto& f, auto& v) { line.seed = ParseNumber<std::uint64_t>(f, v); }},
        {"--content", [&](auto&, auto& v) { line.contentDir = v; }},
        {"--prefs", [&](auto&, auto& v) { line.prefsFile = v; }},
        {"--frames", [&](auto& f, auto& v) { line.frames = ParseNumber<long>(f, v); }},
        {"--seconds", [&](auto& f, auto& v) { line.seconds = ParseSeconds(f, v); }},
        {"--input", [&](auto&, auto& v) { line.inputFile = v; }},
        {"--size", [&](auto& f, auto& v) { line.size = ParseSize(f, v); }},
        {"--audio-out", [&](auto&, auto& v) { line.audioOut = v; }},
        {"--screenshot", [&](auto& f, auto& v) { line.screenshotFile = PictureFile(f, v); }},
        {"--output", [&](auto&, auto& v) { line.outputFile = v; }},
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
    if (line.outputFile && !line.generateLevel) {
        throw CommandLineError("--output needs --generate-level");
    }
    if (line.screenshotFile && !line.seconds) {
        throw CommandLineError("--screenshot needs --seconds");
    }
    return line;
}

}  // namespace app
