#pragma once
// Network: the device's network reachability, as a cached answer that costs nothing to read.
//
// The first read asks the probe at once; after that the answer is refreshed every
// kRefreshPeriod away from the frame (a thread of its own natively; in the browser, which has
// no threads here, on the reading thread at most that often, which is a cheap property read).
// An override (tests, the "network" input action) replaces the platform's answer until it is
// cleared. Reached as Engine::Current().Service<Network>(), which asks the system.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/system/NetworkReachability.h"
#include "platform/system/ReachabilityProbe.h"

namespace platform {

class Network {
public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{500};

    // The system's answer (SystemReachabilityProbe).
    Network();
    explicit Network(std::shared_ptr<ReachabilityProbe> probe);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // The override if one is set, else the latest answer of the probe.
    NetworkReachability Reachability();
    bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }

    void Override(std::optional<NetworkReachability> reachability);
    std::optional<NetworkReachability> override() const;

private:
    void StartRefreshing();
    void RefreshLoop();

    static constexpr int kNoOverride = -1;
    std::shared_ptr<ReachabilityProbe> probe_;
    std::atomic<int> override_{kNoOverride};
    std::atomic<NetworkReachability> latest_{NetworkReachability::NotReachable};
    bool asked_ = false;  // the first answer is in; touched by the reading thread only
#ifdef __EMSCRIPTEN__
    std::chrono::steady_clock::time_point nextRefresh_{};
#else
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread refresher_;
#endif
};

}  // namespace platform
