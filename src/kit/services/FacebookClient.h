#pragma once
// What the kit asks of the Facebook client: whether it is initialised, its initialisation
// (with a completion callback and a callback for when its own interface hides or shows the
// game) and app activation. The game ships with LocalFacebookClient (LocalClients.h); tests
// install doubles.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TarskGameKit {

class FacebookClient {
public:
    using InitDelegate = std::function<void()>;
    using HideGameDelegate = std::function<void(bool isGameShown)>;

    virtual ~FacebookClient() = default;
    virtual bool IsInitialized() const = 0;
    // Calls onInitComplete when done; calls onHide whenever its interface covers the game
    // (false) or uncovers it (true).
    virtual void Init(InitDelegate onInitComplete, HideGameDelegate onHide,
                      std::optional<std::string> authResponse) = 0;
    // Reports one app activation.
    virtual void ActivateApp() = 0;

    static FacebookClient& Current();
    static void Install(std::shared_ptr<FacebookClient> client);
};

}  // namespace TarskGameKit
