/*
 * Translates between reachability values and words. Parsing compares against the words the switch
 * returns, so each word is spelled in one place for both directions.
 */
#include "platform/system/NetworkReachability.h"

namespace platform {

std::string_view NetworkReachabilityWord(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "offline";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "carrier";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "wifi";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "offline";
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view word) {
    // A new enumerator must join this list or its word will not parse.
    for (auto r :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        if (word == NetworkReachabilityWord(r)) {
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace platform
