// Runs the built squadrush executable as a player or a script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Run {
    int exitCode;
    std::string output;
};

Run RunSquadrush(const std::string& args) {
    std::string command = std::string(SQUADRUSH_EXE) + " " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    int status = pclose(pipe);
    return {WEXITSTATUS(status), output};
}

}  // namespace

TEST(Executable, HelpPrintsUsageAndSucceeds) {
    auto run = RunSquadrush("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("usage:"), std::string::npos);
}

TEST(Executable, UnknownFlagIsAnErrorWithExitCodeTwo) {
    auto run = RunSquadrush("--bogus");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("unknown option '--bogus'"), std::string::npos);
}
