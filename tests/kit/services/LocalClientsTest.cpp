// The clients the game ships with, and their event log in the user's data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "kit/services/FacebookKit.h"
#include "kit/services/FirebaseKit.h"
#include "kit/services/LocalClients.h"
#include "kit/services/LocalEventLog.h"
#include "kit/services/MessagingKit.h"
#include "kit/services/ServicesFixture.h"

using namespace TarskGameKit;
using namespace TarskGameKit::Firebase;
using services_test::ServicesFixture;

namespace fs = std::filesystem;

namespace {

// Runs the local Firebase, messaging and Facebook clients and checks the JSON-lines event log they
// write. The first test starts the kits, delivers a message and reads the file back to see which
// events and fields were kept. The others build a LocalEventLog directly to check its size limit,
// an unwritable folder and the case of no folder at all. Read returns a file's whole text, so the
// tests can search it or split it into lines.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using LocalClientsTest = ServicesFixture;

TEST_F(LocalClientsTest, TheShippedClientsStartEveryServiceAndLogOnlyWhatMayBeKept) {
    Make<FirebaseKit>("Firebase");
    auto& messagingKit = Make<MessagingKit>("Messaging");
    Make<FacebookKit>("Facebook");
    ASSERT_TRUE(FirebaseKit::Require().IsReady());
    engine.StepFrames(1);
    ASSERT_TRUE(messagingKit.IsSubscribed());
    EXPECT_TRUE(log.Contains("registration token"));
    // The log may say that a token arrived, but must not contain the token itself.
    EXPECT_FALSE(log.Contains("local-"));  // the token's value

    auto& messaging = dynamic_cast<LocalMessagingClient&>(MessagingClient::Current());
    messaging.Deliver({"news", {{"player", "Ann"}}});
    EXPECT_TRUE(log.Contains("Received a new message from: news"));

    const fs::path file = scratch.path() / "events.jsonl";
    ASSERT_EQ(engine.Service<LocalEventLog>().file(), file);
    std::istringstream lines(Read(file));
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    // One event comes from the app's activation and one from the delivered message; the token's
    // arrival adds none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "activate_app");
    EXPECT_EQ(events[1]["event"], "message");
    EXPECT_EQ(events[1]["from"], "news");
    EXPECT_TRUE(events[0].contains("time"));
    const std::string all = Read(file);
    EXPECT_EQ(all.find("local-"), std::string::npos);
    EXPECT_EQ(all.find("Ann"), std::string::npos);  // message data stays out
}

TEST_F(LocalClientsTest, TheEventLogStaysSmall) {
    LocalEventLog events(scratch.path());
    const std::string filler(200, 'x');
    // A thousand entries of at least 200 bytes come to more than 200,000 bytes, enough to make the
    // log move on to a new file and keep an older one.
    for (int i = 0; i < 1000; ++i) {
        events.Append("message", {{"from", filler}});
    }
    const fs::path older = scratch.path() / "events.1.jsonl";
    // Asserted first, because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(*events.file()), LocalEventLog::kMaxBytes);
    EXPECT_LE(fs::file_size(older), LocalEventLog::kMaxBytes);
    // Every line is whole.
    std::istringstream lines(Read(*events.file()));
    for (std::string line; std::getline(lines, line);) {
        // accept only reports whether the text parses and does not throw, so a line cut off at a
        // file change shows up as a failed check with its text.
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

TEST_F(LocalClientsTest, AnUnwritableFolderWarnsOnceAndPlayGoesOn) {
    const fs::path blocker = scratch.path() / "file";
    std::ofstream(blocker) << "in the way";
    // The parent of "sub" is an ordinary file, so the folder cannot be created.
    LocalEventLog events(blocker / "sub", &engine.log());
    events.Append("activate_app");
    events.Append("activate_app");
    // Two appends fail but one warning is logged, and neither append throws.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

TEST(LocalEventLogTest, NoDataFolderWritesNothing) {
    LocalEventLog events(std::nullopt);
    events.Append("activate_app");
    EXPECT_FALSE(events.file().has_value());
}

}  // namespace
