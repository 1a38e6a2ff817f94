#pragma once
// How the device reaches the network, as the operating system or the browser tells it.

#include <optional>
#include <string_view>

namespace platform {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // a mobile data link
    ReachableViaLocalAreaNetwork,    // Wi-Fi, cable, or anything not known to be a carrier link
};

// "offline", "carrier", "wifi": the words of the "network" input action.
std::string_view NetworkReachabilityWord(NetworkReachability reachability);
// The reachability a word names; nullopt for any other word.
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view word);

}  // namespace platform
