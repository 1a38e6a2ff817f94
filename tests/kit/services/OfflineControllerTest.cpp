// The popup's canvas is lifted above every other canvas of the scene when it starts.
#include <gtest/gtest.h>

#include <vector>

#include "kit/services/OfflineController.h"
#include "kit/services/ServicesFixture.h"
#include "platform/ui/Canvas.h"

using platform::Canvas;
using platform::LogLevel;
using services_test::ServicesFixture;
using TarskGameKit::Offline::OfflineController;

namespace {

// Checks the sorting order the offline popup's canvas takes when its controller starts. AddCanvas
// places ordinary screens in the scene, and ShowPopup copies a template into it and runs one frame
// so that the controller can act. The second test starts a controller with no canvas of its own
// and expects an error and no change to the others.
class OfflineControllerTest : public ServicesFixture {
protected:
    void AddCanvas(int order) {
        auto& object = engine.scene().CreateObject("Screen");
        object.Add<Canvas>().sortingOrder = order;
    }
    // The popup as the watcher makes it: a copy of a template with a canvas and the controller.
    Canvas& ShowPopup(int order) {
        auto& original = engine.templates().CreateUnbuilt("OfflinePopup");
        original.Add<Canvas>().sortingOrder = order;
        original.Add<OfflineController>();
        engine.templates().CompleteBuild(original);
        auto& popup = engine.scene().Instantiate(original);
        engine.StepFrames(1);
        return *popup.FindComponent<Canvas>();
    }
};

TEST_F(OfflineControllerTest, ThePopupLiesOneAboveTheTopCanvas) {
    struct Case {
        std::vector<int> others;
        int popup;
        int expected;
    };
    // The result is the highest order plus one: 0, 5, 2 gives 6. Negative orders count as 0, so -3
    // and -1 with the popup at -2 give 1, as does an empty scene. The popup's own order takes part
    // too, so 9 over 1 and 2 becomes 10.
    for (const Case& c :
         {Case{{0, 5, 2}, 0, 6}, Case{{-3, -1}, -2, 1}, Case{{}, 0, 1}, Case{{1, 2}, 9, 10}}) {
        // Clears the previous case's screens and popup, whose orders would otherwise count in this
        // one.
        engine.scene().RemoveAllForLoad();
        for (int order : c.others) {
            AddCanvas(order);
        }
        EXPECT_EQ(ShowPopup(c.popup).sortingOrder, c.expected) << "popup at " << c.popup;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(OfflineControllerTest, WithoutACanvasItLogsAndChangesNothing) {
    AddCanvas(4);
    auto& object = engine.scene().CreateObject("OfflinePopup");
    object.Add<OfflineController>();
    engine.StepFrames(1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("missing its canvas"));
    // The one canvas in the scene is the screen added above, and it keeps its order.
    EXPECT_EQ(engine.scene().FindComponent<Canvas>()->sortingOrder, 4);
}

}  // namespace
