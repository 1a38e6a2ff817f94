/*
 * Lets the "network" input action force a reachability: exactly one known word sets the override,
 * and anything else throws before the override is touched. The handler captures the network by
 * reference, so the network must outlive the binding.
 */
#include "platform/system/NetworkAction.h"

#include <stdexcept>
#include <string>

#include "platform/engine/InputActions.h"
#include "platform/system/Network.h"

namespace platform {

void BindNetworkAction(InputActions& input, Network& network) {
    input.Bind("network", [&network](const InputAction& action) {
        const auto reachability =
            action.args.size() == 1 ? ParseNetworkReachability(action.args[0]) : std::nullopt;
        if (!reachability) {
            throw std::invalid_argument("expected \"network offline|wifi|carrier\"");
        }
        network.Override(*reachability);
    });
}

}  // namespace platform
