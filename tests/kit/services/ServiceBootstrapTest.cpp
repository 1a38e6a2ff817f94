// Start-up of the outside services against test doubles of their clients: the readiness rule,
// the waits, the log lines, app activation and the time frozen while Facebook covers the game.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "kit/services/FacebookClient.h"
#include "kit/services/FacebookKit.h"
#include "kit/services/FirebaseClient.h"
#include "kit/services/FirebaseKit.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/MessagingKit.h"
#include "kit/services/ServicesFixture.h"

using namespace TarskGameKit;
using namespace TarskGameKit::Firebase;
using platform::LogLevel;
using platform::Routine;
using services_test::ServicesFixture;

namespace {

// A dependency check that answers when the test says so (or raises), on a later frame.
class FakeFirebase final : public FirebaseClient {
public:
    std::optional<DependencyStatus> answer;
    bool raise = false;
    int checks = 0;
    std::optional<FirebaseLogLevel> logLevel;

    platform::Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
        ++checks;
        while (!answer && !raise) {
            co_await platform::NextFrame{};
        }
        if (raise) {
            throw std::runtime_error("client detail that must stay out of the log");
        }
        co_return *answer;
    }
    std::shared_ptr<FirebaseApp> DefaultInstance() override { return app; }
    void SetLogLevel(FirebaseLogLevel level) override { logLevel = level; }

    std::shared_ptr<FirebaseApp> app = std::make_shared<FirebaseApp>(FirebaseApp{"[DEFAULT]"});
};

class FakeMessaging final : public MessagingClient {
public:
    std::vector<TokenReceivedHandler> tokenHandlers;
    std::vector<MessageReceivedHandler> messageHandlers;
    void AddTokenReceived(TokenReceivedHandler handler) override {
        tokenHandlers.push_back(std::move(handler));
    }
    void AddMessageReceived(MessageReceivedHandler handler) override {
        messageHandlers.push_back(std::move(handler));
    }
};

class FakeFacebook final : public FacebookClient {
public:
    bool initialized = false;
    bool initSucceeds = true;
    int inits = 0;
    int activations = 0;
    InitDelegate onInit;
    HideGameDelegate onHide;
    std::optional<std::string> authResponse = "unset";

    bool IsInitialized() const override { return initialized; }
    void Init(InitDelegate complete, HideGameDelegate hide,
              std::optional<std::string> auth) override {
        ++inits;
        onInit = std::move(complete);
        onHide = std::move(hide);
        authResponse = std::move(auth);
    }
    void ActivateApp() override { ++activations; }
    // The client finishes its initialisation.
    void Complete() {
        initialized = initSucceeds;
        onInit();
    }
};

// Waits for the kit and records the frame it went on in (-1 until then).
Routine AwaitReady(FirebaseKit* kit, const platform::Time* time, long* doneFrame) {
    co_await kit->WaitInitialization();
    *doneFrame = time->frameCount;
}
Routine AwaitApp(FirebaseKit* kit, std::shared_ptr<FirebaseApp>* app) {
    *app = co_await kit->GetAppAsync();
}

class BootstrapTest : public ServicesFixture {
protected:
    BootstrapTest() {
        FirebaseClient::Install(firebase);
        MessagingClient::Install(messaging);
        FacebookClient::Install(facebook);
    }
    std::shared_ptr<FakeFirebase> firebase = std::make_shared<FakeFirebase>();
    std::shared_ptr<FakeMessaging> messaging = std::make_shared<FakeMessaging>();
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>();
};

TEST_F(BootstrapTest, AWaitAfterReadyCompletesAtOnceWithTheApp) {
    firebase->answer = DependencyStatus::Available;
    auto& kit = Make<FirebaseKit>("Firebase");
    ASSERT_TRUE(kit.IsReady());
    EXPECT_EQ(FirebaseKit::Instance(), &kit);

    engine.StepFrames(3);
    long doneFrame = -1;
    platform::StartDetached(AwaitReady(&kit, &engine.time(), &doneFrame));
    EXPECT_EQ(doneFrame, 3);  // before any further frame
    std::shared_ptr<FirebaseApp> app;
    platform::StartDetached(AwaitApp(&kit, &app));
    EXPECT_EQ(app, firebase->app);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // A second kit is removed as a duplicate, but runs a check of its own.
    Make<FirebaseKit>("Firebase again");
    EXPECT_EQ(firebase->checks, 2);
    EXPECT_EQ(FirebaseKit::Instance(), &kit);
}

TEST_F(BootstrapTest, WaitersGoOnOnceALateCheckSucceeds) {
    auto& kit = Make<FirebaseKit>("Firebase");
    long doneFrame = -1;
    platform::StartDetached(AwaitReady(&kit, &engine.time(), &doneFrame));
    engine.StepFrames(5);
    EXPECT_FALSE(kit.IsReady());
    EXPECT_EQ(doneFrame, -1);

    firebase->answer = DependencyStatus::Available;
    engine.StepFrames(2);
    EXPECT_TRUE(kit.IsReady());
    EXPECT_NE(doneFrame, -1);
    EXPECT_EQ(firebase->checks, 1);
}

TEST_F(BootstrapTest, AFailedCheckLeavesTheWaitsPendingWhileTheGameRuns) {
    struct Case {
        std::optional<DependencyStatus> answer;
        bool raise;
        std::string line;
    };
    for (const Case& c :
         {Case{DependencyStatus::UnavailableMissing, false,
               "Could not resolve all Firebase dependencies: UnavailableMissing"},
          Case{std::nullopt, true, "Could not resolve all Firebase dependencies"}}) {
        SCOPED_TRACE(c.line);
        log.lines.clear();
        firebase->answer = c.answer;
        firebase->raise = c.raise;
        auto& kit = Make<FirebaseKit>("Firebase");
        Make<MessagingKit>("Messaging");
        long doneFrame = -1;
        std::shared_ptr<FirebaseApp> app;
        platform::StartDetached(AwaitReady(&kit, &engine.time(), &doneFrame));
        platform::StartDetached(AwaitApp(&kit, &app));
        const double before = engine.time().time;
        engine.StepFrames(120);

        EXPECT_TRUE(kit.HasFailed());
        EXPECT_FALSE(kit.IsReady());
        EXPECT_EQ(doneFrame, -1);
        EXPECT_EQ(app, nullptr);
        EXPECT_NEAR(engine.time().time - before, 2.0, 1e-3);  // frames went on
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines.front().text, c.line);
        EXPECT_FALSE(log.Contains("client detail"));
        EXPECT_TRUE(messaging->tokenHandlers.empty());  // MessagingKit waits for ever
        engine.scene().RemoveAllForLoad();
        engine.StepFrames(1);
    }
}

TEST_F(BootstrapTest, MessagingLogsTheSenderButNeverTheToken) {
    firebase->answer = DependencyStatus::Available;
    Make<FirebaseKit>("Firebase");
    auto& kit = Make<MessagingKit>("Messaging");
    engine.StepFrames(1);
    ASSERT_TRUE(kit.IsSubscribed());
    ASSERT_EQ(messaging->tokenHandlers.size(), 1u);
    ASSERT_EQ(messaging->messageHandlers.size(), 1u);

    messaging->tokenHandlers[0](messaging.get(), {"tok-5f3a-secret"});
    messaging->messageHandlers[0](messaging.get(), {FirebaseMessage{"news", {}}});
    ASSERT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_FALSE(log.Contains("tok-5f3a-secret"));
    EXPECT_TRUE(log.Contains("registration token"));
    EXPECT_EQ(log.lines[1].text, "Received a new message from: news");

    // Handlers left with the client after the component is gone do nothing.
    engine.scene().RemoveNow(kit.object());
    messaging->messageHandlers[0](messaging.get(), {FirebaseMessage{"late", {}}});
    EXPECT_FALSE(log.Contains("late"));
}

TEST_F(BootstrapTest, MessagingWithoutFirebaseKitFailsItsStartWithAMissingReference) {
    auto& kit = Make<MessagingKit>("Messaging");
    engine.StepFrames(3);
    EXPECT_FALSE(kit.IsSubscribed());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("missing reference"));
    EXPECT_TRUE(log.Contains("FirebaseKit"));
}

TEST_F(BootstrapTest, FacebookInitialisesThenActivatesOrLogsTheFailure) {
    auto& kit = Make<FacebookKit>("Facebook");
    (void)kit;
    ASSERT_EQ(facebook->inits, 1);
    EXPECT_EQ(facebook->authResponse, std::nullopt);
    EXPECT_EQ(facebook->activations, 0);
    facebook->Complete();
    EXPECT_EQ(facebook->activations, 1);

    // Every FacebookKit made later, a duplicate included, activates at once without Init.
    Make<FacebookKit>("Facebook again");
    EXPECT_EQ(facebook->inits, 1);
    EXPECT_EQ(facebook->activations, 2);
    EXPECT_EQ(log.Count(LogLevel::Info), 0);
}

TEST_F(BootstrapTest, AFailedFacebookInitLogsAndDoesNotActivate) {
    facebook->initSucceeds = false;
    Make<FacebookKit>("Facebook");
    facebook->Complete();
    EXPECT_EQ(facebook->activations, 0);
    ASSERT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_EQ(log.lines[0].text, "Failed to Initialize the Facebook SDK");
}

TEST_F(BootstrapTest, HidingFreezesGameTimeAndShowingRunsItAtOne) {
    Make<FacebookKit>("Facebook");
    engine.time().timeScale = 0.25f;
    facebook->onHide(false);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    const double frozen = engine.time().time;
    engine.StepFrames(10);
    EXPECT_EQ(engine.time().time, frozen);
    facebook->onHide(true);
    EXPECT_EQ(engine.time().timeScale, 1.0f);

    // The callback outlives the component: a reload does not leave it dangling.
    engine.scene().RemoveAllForLoad();
    facebook->onHide(false);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
}

}  // namespace
