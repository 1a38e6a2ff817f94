// The offline watcher on a real scene: the watch table, the popup across scene loads, the
// missing template, and reachability from the Network service.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/services/OfflineKit.h"
#include "kit/services/ServicesFixture.h"
#include "platform/engine/Trace.h"
#include "platform/system/Network.h"

using namespace TarskGameKit;
using platform::LogLevel;
using platform::NetworkReachability;
using services_test::ServicesFixture;
using TarskGameKit::Offline::OfflineKit;

namespace {

// Drives the offline watcher through losses and returns of the connection and watches the popup it
// makes. The fixture fixes reachability through the Network service, prepares a popup template and
// installs a loader that builds the watcher and a level object. Most tests set the connection with
// Go, step frames, then look for popups among the scene's roots and at the watcher's own fields.
// The table test at the end calls Watch directly, without stepping a frame.
class OfflineKitTest : public ServicesFixture {
protected:
    OfflineKitTest() {
        // Fixes the starting state as online, so the results do not depend on the machine's real
        // connection.
        engine.Service<platform::Network>().Override(
            NetworkReachability::ReachableViaLocalAreaNetwork);
        popupTemplate = &engine.templates().CreateUnbuilt("OfflinePopup");
        // A position other than the origin, so a test can tell that the popup kept the template's
        // placement.
        popupTemplate->transform().SetLocalPosition({0, 3, 0});
        engine.templates().CompleteBuild(*popupTemplate);
        // The game scene: the watcher on an object that survives loads, as shipped.
        engine.SetSceneLoader([this](platform::Scene& scene, int) {
            auto& object = scene.CreateUnbuilt("Services");
            auto& kit = object.Add<OfflineKit>();
            // Both switches are read each time the loader runs, so a test has to change them
            // before it loads the scene.
            kit.dontDestroyOnLoad = keepWatcher;
            if (withTemplate) {
                kit.OfflinePopupTemplate = popupTemplate->ref();
            }
            scene.CompleteBuild(object);
            // This object is built by each load, so finding it after a reload shows that the
            // loader has run again.
            scene.CreateObject("Level");
        });
    }

    void Go(NetworkReachability reachability) {
        engine.Service<platform::Network>().Override(reachability);
    }
    std::vector<platform::SceneObject*> Popups() {
        std::vector<platform::SceneObject*> found;
        // Only roots are looked at, so a popup placed under another object would not be found.
        for (auto* root : engine.scene().Roots()) {
            if (root->name() == "OfflinePopup") {
                found.push_back(root);
            }
        }
        return found;
    }
    OfflineKit& Kit() { return OfflineKit::Require(); }

    platform::SceneObject* popupTemplate = nullptr;
    bool keepWatcher = true;
    bool withTemplate = true;
};

constexpr auto kOffline = NetworkReachability::NotReachable;
constexpr auto kWifi = NetworkReachability::ReachableViaLocalAreaNetwork;
constexpr auto kCarrier = NetworkReachability::ReachableViaCarrierDataNetwork;

TEST_F(OfflineKitTest, StartingOfflineShowsThePopupOnTheFirstFrame) {
    Go(kOffline);
    engine.LoadSceneNow(0);
    // Loading alone shows nothing; the watcher acts once a frame runs.
    EXPECT_TRUE(Popups().empty());
    engine.StepFrames(1);
    ASSERT_EQ(Popups().size(), 1u);
    platform::SceneObject& popup = *Popups()[0];
    EXPECT_EQ(popup.transform().parent(), nullptr);
    EXPECT_EQ(popup.transform().localPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(Kit().popUp.Get(), &popup);
    // The value can also be None, so comparing with false tells a known loss from a state not yet
    // observed.
    EXPECT_TRUE(Kit().LastConnectionValue == false);
    engine.StepFrames(30);
    EXPECT_EQ(Popups().size(), 1u);  // still offline: nothing more
}

TEST_F(OfflineKitTest, StartingOnlineShowsAndRemovesNothing) {
    // Wi-Fi and carrier data both count as connected.
    for (auto reachability : {kWifi, kCarrier}) {
        Go(reachability);
        engine.LoadSceneNow(0);
        engine.StepFrames(2);
        EXPECT_TRUE(Popups().empty());
        EXPECT_TRUE(Kit().LastConnectionValue == true);
    }
}

TEST_F(OfflineKitTest, EachLossMakesAFreshPopupAndEachReconnectionRemovesIt) {
    std::ostringstream out;
    engine.Service<platform::Trace>().Enable(engine, out);
    engine.LoadSceneNow(0);
    engine.StepFrames(1);
    // Objects are known by their lives, not their addresses (a freed object's memory is the
    // next one's): each popup is gone before the next loss makes a new one.
    for (int round = 0; round < 2; ++round) {
        Go(kOffline);
        engine.StepFrames(2);
        ASSERT_EQ(Popups().size(), 1u);
        // A weak pointer does not keep the popup alive, so its expiry below shows that the object
        // was really freed and not merely taken out of the scene.
        const std::weak_ptr<const platform::SceneObject> popup = Popups()[0]->weak_from_this();
        // The first round reconnects by Wi-Fi and the second by carrier data, so both kinds are
        // seen to remove the popup.
        Go(round == 0 ? kWifi : kCarrier);
        engine.StepFrames(1);
        EXPECT_TRUE(Popups().empty());
        EXPECT_FALSE(Kit().popUp.IsPresent());
        EXPECT_TRUE(popup.expired());
    }
    const std::string trace = out.str();
    std::size_t shown = 0, hidden = 0;
    // Each hit is cut from its position to the end of its line, and the increment steps past it so
    // that the next search does not find it again. The comparisons below add 1 or 0 to the two
    // counts.
    for (std::size_t at = 0; (at = trace.find("\"offline_popup\"", at)) != std::string::npos;
         ++at) {
        const std::string line = trace.substr(at, trace.find('\n', at) - at);
        shown += line.find("\"shown\":true") != std::string::npos;
        hidden += line.find("\"shown\":false") != std::string::npos;
    }
    // Two rounds give two showings and two removals, although each loss lasted two frames.
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(hidden, 2u);
}

TEST_F(OfflineKitTest, ThePopupSurvivesAReloadUntilTheConnectionReturns) {
    Go(kOffline);
    engine.LoadSceneNow(0);
    engine.StepFrames(1);
    // at throws on an empty list, so a popup that was never made fails the test here instead of
    // being read out of bounds.
    platform::SceneObject* popup = Popups().at(0);
    engine.LoadScene(0);
    engine.StepFrames(3);
    ASSERT_EQ(Popups().size(), 1u);
    // The same object is still there: the reload neither removed the popup nor added a second.
    EXPECT_EQ(Popups()[0], popup);
    EXPECT_NE(engine.scene().FindObject("Level"), nullptr);  // the scene was built anew
    Go(kWifi);
    engine.StepFrames(1);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(OfflineKitTest, APopupRemovedByOtherMeansIsNotLookedFor) {
    Go(kOffline);
    engine.LoadSceneNow(0);
    engine.StepFrames(1);
    // Removed without the watcher's knowledge, so on the next connection its reference no longer
    // leads to an object. It must still record the new state, and without logging an error.
    engine.scene().RemoveNow(*Popups().at(0));
    Go(kWifi);
    engine.StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(Kit().LastConnectionValue == true);
}

TEST_F(OfflineKitTest, AMissingTemplateIsReportedAtStartAndOncePerLoss) {
    // Set before the load, because the loader reads it while building the watcher.
    withTemplate = false;
    engine.LoadSceneNow(0);
    engine.StepFrames(1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("offline popup template is missing"));
    Go(kOffline);
    engine.StepFrames(20);
    // One error from the start and one from the loss. Twenty offline frames add no more, so the
    // failed attempt is not repeated each frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(Popups().empty());
    // The loss is recorded even though no popup could be made, and from then on the state no
    // longer differs from what the watcher sees.
    EXPECT_TRUE(Kit().LastConnectionValue == false);
}

TEST(OfflineWatchTable, EveryRowOfTheTable) {
    // LastConnectionValue before, reachable this frame, popup made or removed, value after.
    struct Row {
        // Empty stands for a watcher that has not yet looked at the connection.
        std::optional<bool> last;
        bool connected;
        bool creates;
        bool removes;
    };
    // An unknown state acts like an online one: losing the connection makes a popup, and being
    // connected does nothing. A known offline state removes the popup on connection, and an
    // unchanged state does nothing.
    const std::vector<Row> rows = {
        {std::nullopt, false, true, false}, {std::nullopt, true, false, false},
        {true, false, true, false},         {false, true, false, true},
        {false, false, false, false},       {true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "last " << (row.last ? (*row.last ? "true" : "false") : "None")
                     << ", connected " << row.connected);
        // A new engine for each row, so no popup or watcher is left over from the row before.
        platform::Engine engine;
        engine.log().SetConsole(false);
        auto& popupTemplate = engine.templates().CreateUnbuilt("Popup");
        engine.templates().CompleteBuild(popupTemplate);
        auto& object = engine.scene().CreateUnbuilt("Watcher");
        auto& kit = object.Add<OfflineKit>();
        kit.OfflinePopupTemplate = popupTemplate.ref();
        engine.scene().CompleteBuild(object);
        // A popup stands when the last frame was offline.
        if (row.last == false) {
            // An empty optional does not equal false, so the rows with an unknown state start
            // without a popup.
            kit.popUp = engine.scene().Instantiate(popupTemplate).ref();
        }
        if (row.last) {
            kit.LastConnectionValue = Some(*row.last);
        }
        const platform::SceneObject* before = kit.popUp.Get();
        // No frame has been stepped, so the outcome comes from this one call and the state set up
        // above.
        kit.Watch(row.connected);
        // A popup that was standing before does not count as made, so the row that stays offline
        // compares the same object and gives false.
        EXPECT_EQ(kit.popUp.IsPresent() && kit.popUp.Get() != before, row.creates);
        // Needs a popup to have stood before the call, so rows that began without one do not count
        // as a removal.
        EXPECT_EQ(before != nullptr && !kit.popUp.IsPresent(), row.removes);
        EXPECT_TRUE(kit.LastConnectionValue == row.connected);
    }
}

}  // namespace
