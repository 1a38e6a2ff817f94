#pragma once
// Log lines at three levels. Lines go to the console through spdlog and to every sink added
// (the trace writer, tests).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };
std::string_view LogLevelName(LogLevel level);  // "info", "warning", "error"

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    Log();
    void Info(const std::string& text) { Write(LogLevel::Info, text); }
    void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    void Error(const std::string& text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, const std::string& text);

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    // Console output is on by default; tests and the trace mode turn it down.
    void SetConsole(bool on) { console_ = on; }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    bool console_ = true;
};

// Collects log lines for tests.
struct LogCapture {
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    // Collects every line `log` writes from now on; returns the sink's id.
    int Attach(Log& log);
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
};

}  // namespace platform
