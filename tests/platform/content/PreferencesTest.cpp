// The file-backed preferences: absent reads 0, atomic saves, damaged files kept aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ContentFixture.h"
#include "platform/base/Log.h"
#include "platform/content/AtomicFile.h"
#include "platform/content/Preferences.h"

using namespace platform;
using content_test::TempFolder;

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own folder, a preferences path in it where nothing exists yet, and a log
// whose lines are captured instead of printed.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() {
        log.SetConsole(false);
        log.AddSink([this](LogLevel level, const std::string& text) {
            lines.lines.push_back({level, text});
        });
    }
    TempFolder folder;
    // Built from folder, so it must stay declared after it: members are initialized in declaration
    // order.
    std::string file = (folder.path() / "prefs.json").string();
    Log log;
    LogCapture lines;
};

}  // namespace

TEST_F(PreferencesTest, AbsentKeysReadZeroAndSavedValuesComeBack) {
    {
        Preferences prefs(file, &log);
        EXPECT_EQ(prefs.GetInt("COINS"), 0);
        EXPECT_FALSE(prefs.HasKey("COINS"));
        prefs.SetInt("COINS", 350);
        // The two ends of the 32-bit range must survive the trip; one step beyond either end
        // counts as damage in a later test.
        prefs.SetInt("MIN", std::numeric_limits<std::int32_t>::min());
        prefs.SetInt("MAX", std::numeric_limits<std::int32_t>::max());
        EXPECT_FALSE(std::filesystem::exists(file));  // nothing is written before Save
        prefs.Save();
    }
    // A second object has only the file to go by, so these values prove what reached the disk.
    Preferences again(file, &log);
    EXPECT_EQ(again.GetInt("COINS"), 350);
    EXPECT_EQ(again.GetInt("MIN"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.GetInt("MAX"), std::numeric_limits<std::int32_t>::max());
    // The exact list also shows that Save left no temporary file beside the real one.
    EXPECT_EQ(TempFolder::Names(folder.path()), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(lines.lines.empty());
}

TEST_F(PreferencesTest, SaveCreatesMissingFoldersAndReplacesTheOldFileWhole) {
    const auto nested = folder.path() / "a" / "b" / "prefs.json";
    Preferences prefs(nested.string(), &log);
    prefs.SetInt("LEVEL", 1);
    prefs.Save();
    prefs.SetInt("LEVEL", 2);
    // Deleting a key that was never set must neither fail nor leave a trace in the saved object.
    prefs.DeleteKey("NONE");
    prefs.Save();
    // Comparing the whole object catches both a stale LEVEL of 1 and any extra key.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(nested)), nlohmann::json({{"LEVEL", 2}}));
    EXPECT_EQ(TempFolder::Names(nested.parent_path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferencesTest, AFailedWriteThrowsNamingTheFileAndLeavesNoTemporaryFile) {
    // A folder where the file should be: the rename cannot replace it.
    std::filesystem::create_directories(file);
    try {
        WriteFileAtomically(file, "{}");
        ADD_FAILURE() << "wrote over a folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
    // The only entry is the folder that was in the way, so the temporary file was cleaned up after
    // the failure.
    EXPECT_EQ(TempFolder::Names(folder.path()), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(std::filesystem::is_directory(file));

    // Preferences never replace what they could not read.
    Preferences prefs(file, &log);
    // Opening the preferences over a folder warns but does not throw; the refusal comes later,
    // from Save.
    EXPECT_EQ(lines.Count(LogLevel::Warning), 1);
    prefs.SetInt("COINS", 1);
    EXPECT_THROW(prefs.Save(), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(PreferencesTest, ASaveLeavesAnotherWritersTemporaryFileAlone) {
    // Another writer with the same process id (every browser module has the same one) is
    // halfway through its own save.
    const std::string other = file + ".tmp-" + std::to_string(::getpid());
    std::ofstream(other) << "{\"COINS\": 7}";
    WriteFileAtomically(file, "{\"COINS\": 5}\n");
    EXPECT_EQ(ReadFile(other), "{\"COINS\": 7}");
    EXPECT_EQ(ReadFile(file), "{\"COINS\": 5}\n");
}

TEST_F(PreferencesTest, SavingOnEveryChangeWritesEachChangeAtOnce) {
    Preferences prefs(file, &log);
    int saves = 0;
    // The callback runs after a save made by a change, so counting its calls counts the writes.
    prefs.SaveOnEveryChange([&] { ++saves; });
    prefs.SetInt("COINS", 100);
    // Pins the exact text: two-space indentation and a final newline.
    EXPECT_EQ(ReadFile(file), "{\n  \"COINS\": 100\n}\n");
    prefs.SetInt("COINS", 100);  // unchanged: nothing to write
    prefs.SetInt("LEVEL", 2);
    // A separate object reads the file, so this passes only if SetInt saved without a call to
    // Save.
    EXPECT_EQ(Preferences(file, &log).GetInt("LEVEL"), 2);
    prefs.DeleteKey("LEVEL");
    prefs.DeleteKey("LEVEL");
    EXPECT_FALSE(Preferences(file, &log).HasKey("LEVEL"));
    // COINS set to 100, LEVEL set to 2 and the first delete of LEVEL make three; the repeated set
    // and the repeated delete change nothing.
    EXPECT_EQ(saves, 3);
}

TEST_F(PreferencesTest, AFailedSaveOnChangeIsLoggedAndTheValueKept) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    Preferences prefs(file, &log);
    prefs.SaveOnEveryChange();
    // Unlike an explicit Save, which throws in this situation, a save set off by a change reports
    // through the log, so game code calling SetInt need not catch anything.
    prefs.SetInt("COINS", 100);
    EXPECT_EQ(prefs.GetInt("COINS"), 100);
    ASSERT_FALSE(lines.lines.empty());
    // Look at the last line, because opening the file over a folder has already logged a warning.
    EXPECT_EQ(lines.lines.back().level, LogLevel::Error);
    EXPECT_NE(lines.lines.back().text.find(file), std::string::npos);
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideWithAWarningAndPlayStartsFromZero) {
    // Cut-off text, a top level that is not an object, values that are not integers, numbers just
    // outside 32 bits (2147483648 is the maximum plus one), numbers too large for a double,
    // invalid UTF-8 and a control character in a key. One bad value condemns the whole file: with
    // COINS 7 beside a null LEVEL, COINS still reads 0.
    const std::vector<std::string> damaged = {
        "",
        "{\"COINS\": 3",
        "[1, 2]",
        R"({"COINS": "many"})",
        R"({"COINS": 1.5})",
        R"({"COINS": 2147483648})",
        R"({"COINS": -2147483649})",
        R"({"COINS": 7, "LEVEL": null})",
        R"({"COINS": 1e400})",
        R"({"COINS": -1e400, "LEVEL": 2})",
        "{\"COINS\": \"\xff\"}",
        "{\"CO\\u001bINS\": true}",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // A folder per case keeps the copy set aside by one case out of the next.
        TempFolder here;
        const std::string path = (here.path() / "prefs.json").string();
        std::ofstream(path) << text;
        // Cleared so that the count and lines[0] below belong to this case alone.
        lines.lines.clear();

        Preferences prefs(path, &log);
        EXPECT_EQ(prefs.GetInt("COINS"), 0);
        ASSERT_TRUE(prefs.damagedCopy().has_value());
        const std::string aside = *prefs.damagedCopy();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << aside;
        EXPECT_EQ(ReadFile(aside), text);  // kept as it was
        ASSERT_EQ(lines.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(lines.Contains(path)) << lines.lines[0].text;
        EXPECT_TRUE(lines.Contains(aside)) << lines.lines[0].text;
        // The last case decodes to a key holding a raw escape character, which must not reach a
        // terminal through the log.
        EXPECT_EQ(lines.lines[0].text.find('\x1b'), std::string::npos);  // escaped

        prefs.SetInt("COINS", 5);
        prefs.Save();
        EXPECT_EQ(Preferences(path, &log).GetInt("COINS"), 5);
        // Saving new values must leave the damaged copy as it was.
        EXPECT_EQ(ReadFile(aside), text);
    }
}

TEST_F(PreferencesTest, TwoDamagedFilesInOneSecondAreBothKept) {
    std::ofstream(file) << "first";
    Preferences one(file, &log);
    // The first object moved its file away, so this creates a new one at the old path. Both copies
    // are usually set aside within the same second, so a name made from the time alone would
    // clash.
    std::ofstream(file) << "second";
    Preferences two(file, &log);
    ASSERT_TRUE(one.damagedCopy() && two.damagedCopy());
    EXPECT_NE(*one.damagedCopy(), *two.damagedCopy());
    EXPECT_EQ(ReadFile(*one.damagedCopy()), "first");
    EXPECT_EQ(ReadFile(*two.damagedCopy()), "second");
}

// A kill between writing the temporary file and renaming it leaves "<file>.tmp-PID" behind:
// the next start removes those of processes that are gone, never one a running game writes.
TEST_F(PreferencesTest, TemporaryFilesOfEndedProcessesAreRemovedAtStart) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a module has no processes to ask after: its leftovers stay";
#endif
    // Linux process ids stay far below 999999999, so this one cannot belong to a running process,
    // whereas process 1 below is always there.
    const std::string ended = file + ".tmp-999999999";
    const std::string endedWithRandomPart = file + ".tmp-999999999-00c0ffee00c0ffee";
    const std::string running = file + ".tmp-1-00c0ffee00c0ffee";
    // The suffix is not a process id, so the cleanup cannot tell whose file it is and must leave
    // it.
    const std::string other = file + ".tmp-notes";
    for (const auto& name : {ended, endedWithRandomPart, running, other}) {
        std::ofstream(name) << "{";
    }
    Preferences prefs(file, &log);
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_FALSE(std::filesystem::exists(endedWithRandomPart));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(PreferencesTest, AFileThatCannotBeWrittenIsFoundBeforeAnySave) {
    Preferences fine(file, &log);
    EXPECT_NO_THROW(fine.CheckWritable());
    // The check must leave nothing behind, neither the preferences file nor a trial file.
    EXPECT_EQ(TempFolder::Names(folder.path()), std::vector<std::string>{});

    // A file where a folder should be.
    std::ofstream(folder.path() / "plain") << "x";
    // A path below a plain file can be neither created nor opened, whatever the user's rights, so
    // this fails even for root.
    const std::string below = (folder.path() / "plain" / "prefs.json").string();
    Preferences blocked(below, &log);
    try {
        blocked.CheckWritable();
        ADD_FAILURE() << "no problem found";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(below), std::string::npos) << error.what();
    }
}

TEST(DefaultPreferencesFile, LivesInTheUsersDataFolder) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copy the text now: the setenv calls below may invalidate what getenv returned.
    const std::string savedData = oldData ? oldData : "";
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultPreferencesFile(), std::filesystem::path("/data/squadrush/prefs.json"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultPreferencesFile(),
              std::filesystem::path("/home/player/.local/share/squadrush/prefs.json"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(DefaultPreferencesFile(),
              std::filesystem::path("/home/player/.local/share/squadrush/prefs.json"));

    // The old pointers are only tested for null here, which tells an unset variable from a set
    // one; the text comes from the copies. Other tests in this process then see the environment as
    // it was.
    oldData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}
