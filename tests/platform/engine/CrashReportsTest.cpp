// Errors escaping a component become crash reports in the data folder; the frame goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/CrashReports.h"
#include "platform/engine/Engine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Fails on each update but counts first, so updates shows whether the scene kept calling it after
// an error.
class Thrower : public ComponentBase<Thrower> {
public:
    static constexpr std::string_view kTypeName = "Thrower";
    int updates = 0;

protected:
    void OnUpdate() override {
        ++updates;
        throw std::runtime_error("test exception please ignore");
    }
};

class CrashReportsTest : public ::testing::Test {
protected:
    CrashReportsTest() {
        folder = fs::temp_directory_path() / ("squadrush-crash-test-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left. The folder is not
        // created here, so CrashReports has to make it.
        fs::remove_all(folder);
        engine.log().SetConsole(false);
    }
    ~CrashReportsTest() override { fs::remove_all(folder); }

    std::vector<fs::path> Reports() const {
        std::vector<fs::path> found;
        std::error_code error;
        // With the error_code form a missing folder gives an empty loop, so no crashes folder
        // reads as no reports.
        for (const auto& entry : fs::directory_iterator(folder / "crashes", error)) {
            found.push_back(entry.path());
        }
        // Sorted by name; the test of the newest reports relies on names that sort in the order
        // they were written.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder;
    Engine engine;
};

TEST_F(CrashReportsTest, AnEscapedErrorIsWrittenOnceAndTheGameGoesOn) {
    // Attach connects the reports to the scene, so errors escaping its components reach them.
    engine.InstallService(std::make_shared<CrashReports>(folder, &engine.log()))
        .Attach(engine.scene());
    auto& canvas = engine.scene().CreateObject("Canvas");
    auto& button = engine.scene().CreateObject("CrashButton", &canvas.transform());
    auto& thrower = button.Add<Thrower>();
    engine.StepFrames(5);
    EXPECT_EQ(thrower.updates, 5);
    const auto reports = Reports();
    // Five frames threw the same error five times, yet one file exists: repeats are not written
    // again.
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream in(reports[0]);
    const auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["message"], "test exception please ignore");
    // The object's path from its root, then the component's type name in brackets.
    EXPECT_EQ(report["component"], "Canvas/CrashButton (Thrower)");
    EXPECT_EQ(report["phase"], "OnUpdate");
    EXPECT_TRUE(report["time"].is_string());
}

TEST_F(CrashReportsTest, OnlyTheNewestReportsAreKept) {
    CrashReports reports(folder);
    // Numbers run from 0 to kKeep + 4, five more than may stay. Each message differs, so none is
    // dropped as a repeat.
    for (std::size_t i = 0; i < CrashReports::kKeep + 5; ++i) {
        ASSERT_TRUE(reports.Record("error " + std::to_string(i), "Object (Thrower)", "OnClick"));
    }
    const auto kept = Reports();
    ASSERT_EQ(kept.size(), CrashReports::kKeep);
    // The last by name must be the last recorded, number kKeep + 4.
    std::ifstream in(kept.back());
    EXPECT_EQ(nlohmann::json::parse(in)["message"],
              "error " + std::to_string(CrashReports::kKeep + 4));
}

TEST_F(CrashReportsTest, NoFolderOrAnUnwritableOneWritesNothingAndDoesNotThrow) {
    CrashReports none(std::nullopt);
    EXPECT_FALSE(none.Record("m", "c", "p"));
    fs::create_directories(folder);
    // A plain file named crashes keeps the folder of that name from being created.
    std::ofstream(folder / "crashes") << "a file in the way";
    LogCapture capture;
    capture.Attach(engine.log());
    CrashReports blocked(folder, &engine.log());
    EXPECT_FALSE(blocked.Record("m", "c", "p"));
    // The failed write is reported once in the log, and Record returns false without throwing.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
