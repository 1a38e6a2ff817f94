// Input actions reach their handlers; unhandled ones warn once; failures are logged.
#include "platform/engine/InputActions.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

using namespace platform;

TEST(InputActions, DispatchesToTheHandlerWarnsOnceForUnhandledAndLogsFailures) {
    Log log;
    log.SetConsole(false);
    LogCapture lines;
    log.AddSink([&](LogLevel level, const std::string& text) {
        lines.lines.push_back({level, text});
    });
    InputActions actions;
    std::vector<std::string> seen;
    actions.Bind("press", [&](const InputAction& a) {
        seen.push_back(a.name + " " + std::to_string(a.Number(0)) + " " +
                       std::to_string(a.Number(1)));
    });
    actions.Bind("merge", [](const InputAction&) { throw std::runtime_error("no pairs"); });

    actions.Dispatch({"press", {"120", "480.5"}}, log);
    actions.Dispatch({"play", {}}, log);
    actions.Dispatch({"play", {}}, log);
    actions.Dispatch({"merge", {}}, log);

    EXPECT_EQ(seen, std::vector<std::string>{"press 120.000000 480.500000"});
    EXPECT_EQ(lines.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(lines.Contains("\"play\" has no handler"));
    EXPECT_EQ(lines.Count(LogLevel::Error), 1);
    EXPECT_TRUE(lines.Contains("no pairs"));

    actions.Unbind("press");
    EXPECT_FALSE(actions.IsBound("press"));
}
