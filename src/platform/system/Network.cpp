/*
 * Serves reads from atomics while a background thread, started by the first read that finds no
 * override, keeps replacing the probe's latest answer. An override is checked before anything
 * else, so while one is set a read neither probes nor starts the thread. In the browser the read
 * itself probes once the period has passed.
 */
#include "platform/system/Network.h"

namespace platform {

Network::Network() : Network(std::make_shared<SystemReachabilityProbe>()) {}

Network::Network(std::shared_ptr<ReachabilityProbe> probe) : probe_(std::move(probe)) {}

Network::~Network() {
#ifndef __EMSCRIPTEN__
    {
        // The flag changes under the mutex so that the loop cannot find it false and then miss the
        // notification on its way to sleep, which would hold up the join below for another period.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (refresher_.joinable()) {
        refresher_.join();
    }
#endif
}

NetworkReachability Network::Reachability() {
    if (const int forced = override_.load(std::memory_order_relaxed); forced != kNoOverride) {
        return static_cast<NetworkReachability>(forced);
    }
    if (!asked_) [[unlikely]] {
        StartRefreshing();
    }
#ifdef __EMSCRIPTEN__
    if (const auto now = std::chrono::steady_clock::now(); now >= nextRefresh_) {
        latest_.store(probe_->Probe(), std::memory_order_relaxed);
        nextRefresh_ = now + kRefreshPeriod;
    }
#endif
    return latest_.load(std::memory_order_relaxed);
}

void Network::Override(std::optional<NetworkReachability> reachability) {
    override_.store(reachability ? static_cast<int>(*reachability) : kNoOverride,
                    std::memory_order_relaxed);
}

std::optional<NetworkReachability> Network::override() const {
    const int forced = override_.load(std::memory_order_relaxed);
    if (forced == kNoOverride) {
        return std::nullopt;
    }
    return static_cast<NetworkReachability>(forced);
}

void Network::StartRefreshing() {
    asked_ = true;
#ifdef __EMSCRIPTEN__
    nextRefresh_ = {};  // the read that follows asks at once
#else
    // Probing here, before the thread exists, gives the first read a real answer instead of the
    // initial NotReachable.
    latest_.store(probe_->Probe(), std::memory_order_relaxed);
    refresher_ = std::thread([this] { RefreshLoop(); });
#endif
}

#ifndef __EMSCRIPTEN__
void Network::RefreshLoop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kRefreshPeriod, [this] { return stopping_; })) {
        // The probe runs unlocked, so it never makes the destructor wait for the mutex.
        lock.unlock();
        try {
            latest_.store(probe_->Probe(), std::memory_order_relaxed);
        } catch (...) {
            // A probe that cannot answer this time leaves the last answer standing.
        }
        lock.lock();
    }
}
#else
void Network::RefreshLoop() {}
#endif

}  // namespace platform
