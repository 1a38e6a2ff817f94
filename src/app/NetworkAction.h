#pragma once
// The "network" input action: "network offline", "network wifi", "network carrier" make the
// device look so to the game from then on (platform::Network::Override), for scripted runs and
// tests.

namespace platform {
class InputActions;
class Network;
}  // namespace platform

namespace app {

// Binds "network" to `network`, which must outlive the binding (both are engine services).
void BindNetworkAction(platform::InputActions& input, platform::Network& network);

}  // namespace app
