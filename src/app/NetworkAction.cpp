/*
 * Turns the scripted "network" action into an override on the network service, refusing anything
 * but one known word.
 */
#include "app/NetworkAction.h"

#include <stdexcept>
#include <string>

#include "platform/engine/InputActions.h"
#include "platform/system/Network.h"

namespace app {

void BindNetworkAction(platform::InputActions& input, platform::Network& network) {
    input.Bind("network", [&network](const platform::InputAction& action) {
        // args[0] is read only when it is the sole argument; otherwise nullopt leads to the same
        // error as an unknown word.
        const auto reachability = action.args.size() == 1
                                      ? platform::ParseNetworkReachability(action.args[0])
                                      : std::nullopt;
        if (!reachability) {
            throw std::invalid_argument("expected \"network offline|wifi|carrier\"");
        }
        network.Override(*reachability);
    });
}

}  // namespace app
