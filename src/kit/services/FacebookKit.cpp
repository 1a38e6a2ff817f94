#include "kit/services/FacebookKit.h"

#include "kit/services/FacebookClient.h"
#include "platform/engine/Engine.h"

namespace TarskGameKit {

// The callbacks are static: the client keeps them beyond this component's life (a scene
// reload), and they need nothing of it.
void FacebookKit::OnCreate() {
    SingletonBehaviour<FacebookKit>::OnCreate();
    FacebookClient& client = FacebookClient::Current();
    if (client.IsInitialized()) {
        client.ActivateApp();
        return;
    }
    client.Init(&FacebookKit::InitCallback, &FacebookKit::OnHideGame, std::nullopt);
}

void FacebookKit::InitCallback() {
    FacebookClient& client = FacebookClient::Current();
    if (client.IsInitialized()) {
        client.ActivateApp();
    } else {
        platform::Engine::Current().log().Info("Failed to Initialize the Facebook SDK");
    }
}

void FacebookKit::OnHideGame(bool isGameShown) {
    platform::Engine::Current().time().timeScale = isGameShown ? 1.0f : 0.0f;
}

}  // namespace TarskGameKit
