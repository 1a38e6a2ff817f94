// Network reachability: the cached answer, the override, the words, the system probe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/system/Network.h"

using namespace platform;

namespace {

class CountingProbe final : public ReachabilityProbe {
public:
    std::atomic<NetworkReachability> answer{NetworkReachability::ReachableViaLocalAreaNetwork};
    std::atomic<int> calls{0};
    NetworkReachability Probe() override {
        ++calls;
        return answer.load();
    }
};

TEST(NetworkTest, ReadsAreCachedAndRefreshedAFewTimesASecond) {
    auto probe = std::make_shared<CountingProbe>();
    Network network(probe);
    EXPECT_EQ(probe->calls, 0);  // nothing asked before the first read
    EXPECT_TRUE(network.IsReachable());
    EXPECT_EQ(probe->calls, 1);
    for (int i = 0; i < 10000; ++i) {
        (void)network.Reachability();
    }
    EXPECT_LE(probe->calls, 2);
    probe->answer = NetworkReachability::NotReachable;
    const auto deadline = std::chrono::steady_clock::now() + 5 * Network::kRefreshPeriod;
    while (network.IsReachable() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(network.IsReachable());
}

TEST(NetworkTest, AnOverrideStandsUntilCleared) {
    auto probe = std::make_shared<CountingProbe>();
    Network network(probe);
    network.Override(NetworkReachability::NotReachable);
    EXPECT_EQ(network.Reachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(probe->calls, 0);
    network.Override(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(network.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    network.Override(std::nullopt);
    EXPECT_EQ(network.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(NetworkTest, WordsRoundTrip) {
    for (auto r :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        EXPECT_EQ(ParseNetworkReachability(NetworkReachabilityWord(r)), r);
    }
    EXPECT_EQ(ParseNetworkReachability("Offline"), std::nullopt);
}

TEST(NetworkTest, TheSystemProbeAnswers) {
    // Whatever this machine's network is, asking it is quick and never fails.
    SystemReachabilityProbe probe;
    const auto answer = probe.Probe();
    EXPECT_TRUE(answer == NetworkReachability::NotReachable ||
                answer == NetworkReachability::ReachableViaLocalAreaNetwork ||
                answer == NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
