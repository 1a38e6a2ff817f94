/*
 * Sends each line to a shared stderr logger and then to the sinks in the order they were added.
 * The console switch affects only the logger, so sinks still get lines while it is off. LogCapture
 * is such a sink, storing lines to count and search.
 */
#include "platform/base/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <algorithm>

namespace platform {
namespace {

spdlog::logger& Console() {
    // Shared by every Log, because spdlog refuses to register the same name twice. The logger does
    // no locking of its own.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("squadrush");
        l->set_pattern("[%l] %v");
        return l;
    }();
    return *logger;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

Log::Log() = default;

void Log::Write(LogLevel level, const std::string& text) {
    if (console_) {
        switch (level) {
            case LogLevel::Info:
                Console().info(text);
                break;
            case LogLevel::Warning:
                Console().warn(text);
                break;
            case LogLevel::Error:
                Console().error(text);
                break;
        }
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = sinks_;
    // A sink removed during this walk still gets the current line; one added gets only later
    // lines.
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

int LogCapture::Attach(Log& log) {
    // The sink holds this object's address, so remove it by its id before the capture is moved or
    // destroyed.
    return log.AddSink([this](LogLevel level, const std::string& text) {
        lines.push_back({level, text});
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.level == level; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace platform
