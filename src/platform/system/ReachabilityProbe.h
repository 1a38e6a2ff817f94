#pragma once
// ReachabilityProbe: asks the platform how the device reaches the network. An answer may take
// tens of microseconds (a walk of the network interfaces), so Network (Network.h) asks it a few
// times a second, away from the frame, and keeps the latest answer.
//
// SystemReachabilityProbe is the real one:
// - natively, reachable when an interface is up and running with an address that is neither
//   loopback nor link-local; a carrier data link when every such interface is a mobile
//   broadband one (the kernel's "wwan" device type), a local network otherwise;
// - in the browser, the browser's online state (it cannot tell carrier from local).

#include "platform/system/NetworkReachability.h"

namespace platform {

class ReachabilityProbe {
public:
    virtual ~ReachabilityProbe() = default;
    // May be called from a thread of its own: implementations must be safe to call there.
    virtual NetworkReachability Probe() = 0;
};

class SystemReachabilityProbe final : public ReachabilityProbe {
public:
    NetworkReachability Probe() override;
};

}  // namespace platform
