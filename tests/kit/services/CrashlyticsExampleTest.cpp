// The sample's button raises a test exception that nothing in the kit catches: the click's
// error is logged, recorded as a crash report, and the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "kit/services/CrashlyticsExample.h"
#include "kit/services/LocalClients.h"
#include "kit/services/ServicesFixture.h"
#include "platform/engine/CrashReports.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

using platform::LogLevel;
using services_test::ServicesFixture;
using TarskGameKit::Examples::CrashlyticsExample;
using TarskGameKit::Firebase::FirebaseClient;
using TarskGameKit::Firebase::FirebaseLogLevel;
using TarskGameKit::Firebase::LocalFirebaseClient;

namespace fs = std::filesystem;

namespace {

using CrashlyticsExampleTest = ServicesFixture;

// Follows one exception from the button's callback through the log, the local Firebase client and
// the report file, then checks that frames and clicks carry on.
TEST_F(CrashlyticsExampleTest, TheTestExceptionLeavesTheClickAndIsReported) {
    // Reports go under the scratch folder, and the service is attached to the scene before the
    // canvas and button are created.
    engine.InstallService(std::make_shared<platform::CrashReports>(scratch.path(), &engine.log()))
        .Attach(engine.scene());
    auto& canvas = engine.scene().CreateUnbuilt("Canvas");
    canvas.Add<platform::Canvas>();
    auto& buttonObject = engine.scene().CreateUnbuilt("CrashButton", &canvas.transform());
    auto& button = buttonObject.Add<platform::Button>();
    auto& example = canvas.Add<CrashlyticsExample>();
    // The reference has to be set before the first frame, because the example's start fails
    // without it, as the next test shows.
    example.testCrashlyticsButton = platform::MakeRef(button);
    engine.scene().CompleteBuild(canvas);
    engine.StepFrames(1);

    // The click counts as Clicked although its callback threw, so the exception does not reach the
    // caller.
    ASSERT_EQ(platform::UiSystem::Click(button), platform::ClickResult::Clicked);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("test exception please ignore"));
    // The cast is to a reference, so it throws std::bad_cast if another kind of client is current.
    EXPECT_EQ(dynamic_cast<LocalFirebaseClient&>(FirebaseClient::Current()).logLevel(),
              FirebaseLogLevel::Debug);

    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(scratch.path() / "crashes")) {
        reports.push_back(entry.path());
    }
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream in(reports[0]);
    const auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["message"], "test exception please ignore");
    // The report names the object path and type of the button that was clicked, not the example
    // component on the canvas whose callback threw.
    EXPECT_EQ(report["component"], "Canvas/CrashButton (Button)");
    EXPECT_EQ(report["phase"], "onClick");

    // The game goes on, and the button still works.
    const double before = engine.time().time;
    engine.StepFrames(10);
    EXPECT_GT(engine.time().time, before);
    EXPECT_EQ(platform::UiSystem::Click(button), platform::ClickResult::Clicked);
    // A second click fails in the same way and adds a second error, so the listener is still
    // attached after the first.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(CrashlyticsExampleTest, WithoutItsButtonTheStartFailsWithAMissingReference) {
    Make<CrashlyticsExample>("Example");
    engine.StepFrames(1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("missing reference"));
}

}  // namespace
