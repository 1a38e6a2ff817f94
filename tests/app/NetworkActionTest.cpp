// The "network" input action makes the device look offline, on a carrier link or on Wi-Fi.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "app/NetworkAction.h"
#include "platform/base/Log.h"
#include "platform/engine/InputActions.h"
#include "platform/system/Network.h"

using namespace platform;

namespace {

// Gives one fixed answer, so the network of the machine running the test has no influence on it.
class FixedProbe final : public ReachabilityProbe {
public:
    NetworkReachability Probe() override {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

TEST(NetworkAction, SetsTheOverrideAndRejectsOtherStates) {
    Network network(std::make_shared<FixedProbe>());
    InputActions input;
    Log log;
    // The unknown word below logs an error on purpose. It is kept off the console and counted by
    // the capture, which must be attached before that dispatch.
    log.SetConsole(false);
    LogCapture capture;
    capture.Attach(log);
    app::BindNetworkAction(input, network);
    struct Case {
        const char* word;
        NetworkReachability reachability;
    };
    // The order matters: wifi comes last, so its override is the one that must still stand after
    // the rejected word.
    for (const Case& c : {Case{"offline", NetworkReachability::NotReachable},
                          Case{"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
                          Case{"wifi", NetworkReachability::ReachableViaLocalAreaNetwork}}) {
        input.Dispatch({"network", {c.word}, 0.0}, log);
        EXPECT_EQ(network.override(), c.reachability) << c.word;
    }
    // An unknown word logs one error and leaves the override alone, neither clearing it nor
    // setting another.
    input.Dispatch({"network", {"lte"}, 0.0}, log);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(network.override(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
