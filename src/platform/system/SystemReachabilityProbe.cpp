/*
 * Answers the reachability question with one Probe chosen at compile time for the platform. On
 * Linux it first gathers the names of interfaces that have a usable address, then looks each up in
 * sysfs until one proves not to be a carrier link.
 */
#include "platform/system/ReachabilityProbe.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(__linux__)
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <set>
#include <string>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

NetworkReachability SystemReachabilityProbe::Probe() {
    // No equality operators in the script: clang-format splits "===" into "== =".
    const int online = EM_ASM_INT({
        var browser = globalThis.navigator;
        return (!browser || browser.onLine) ? 1 : 0;
    });
    return online != 0 ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
}

#elif defined(__linux__)

namespace {

bool IsLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        const auto host = ntohl(in->sin_addr.s_addr);
        return (host >> 16) == 0xA9FE;  // 169.254.0.0/16
    }
    // Probe lets only the two IP families through, so what is not IPv4 here is IPv6; another
    // family would be misread by this cast.
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
}

// Mobile broadband interfaces say "DEVTYPE=wwan" in their uevent.
bool IsCarrierLink(const std::string& name) {
    // If the file cannot be opened, no line is read and the link counts as a local network.
    std::ifstream uevent("/sys/class/net/" + name + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        if (line == "DEVTYPE=wwan") {
            return true;
        }
    }
    return false;
}

}  // namespace

NetworkReachability SystemReachabilityProbe::Probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    // The list has an entry per address, so an interface with both IPv4 and IPv6 appears more than
    // once; the set keeps its name once.
    std::set<std::string> reaching;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        if (address == nullptr ||
            (address->sa_family != AF_INET && address->sa_family != AF_INET6)) {
            continue;
        }
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0 ||
            IsLinkLocal(address)) {
            continue;
        }
        reaching.insert(entry->ifa_name);
    }
    // The names were copied into strings, so the list can go before they are looked up.
    freeifaddrs(list);
    if (reaching.empty()) {
        return NetworkReachability::NotReachable;
    }
    for (const auto& name : reaching) {
        // One other link is enough: wwan0 together with eth0 gives a local network.
        if (!IsCarrierLink(name)) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::ReachableViaCarrierDataNetwork;
}

#else

// No way to ask: the game behaves as if connected rather than showing an offline popup for ever.
NetworkReachability SystemReachabilityProbe::Probe() {
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

#endif

}  // namespace platform
