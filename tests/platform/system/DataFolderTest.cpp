// The user's data folder follows the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/DataFolder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(DataFolderTest, FollowsTheEnvironment) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(UserDataFolder(), fs::path("/data/squadrush"));
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(UserDataFolder(), fs::path("/home/ann/.local/share/squadrush"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(UserDataFolder(), std::nullopt);
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
