#pragma once
// The service clients the game ships with: no outside service is reached.
//
// - LocalFirebaseClient: every dependency is available at once; the default app is "[DEFAULT]".
// - LocalMessagingClient: gives each token handler a registration token made on this device
//   (kept in memory only); Deliver hands a message to the message handlers and writes
//   {"event":"message","from":...} to the local event log.
// - LocalFacebookClient: initialises at once and calls the completion callback; it never
//   covers the game, so it never calls the hide callback. Each activation writes
//   {"event":"activate_app"} to the local event log.

#include <string>
#include <vector>

#include "kit/services/FacebookClient.h"
#include "kit/services/FirebaseClient.h"
#include "kit/services/MessagingClient.h"

namespace TarskGameKit {

class LocalEventLog;

namespace Firebase {

class LocalFirebaseClient final : public FirebaseClient {
public:
    platform::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    std::shared_ptr<FirebaseApp> DefaultInstance() override;
    void SetLogLevel(FirebaseLogLevel level) override { logLevel_ = level; }
    FirebaseLogLevel logLevel() const { return logLevel_; }

private:
    std::shared_ptr<FirebaseApp> app_ = std::make_shared<FirebaseApp>(FirebaseApp{"[DEFAULT]"});
    FirebaseLogLevel logLevel_ = FirebaseLogLevel::Info;
};

class LocalMessagingClient final : public MessagingClient {
public:
    // Events go to `events` (which must outlive the client), or nowhere.
    explicit LocalMessagingClient(LocalEventLog* events = nullptr);
    void AddTokenReceived(TokenReceivedHandler handler) override;
    void AddMessageReceived(MessageReceivedHandler handler) override;
    void Deliver(const FirebaseMessage& message);

private:
    LocalEventLog* events_;
    std::string token_;
    std::vector<MessageReceivedHandler> messageHandlers_;
};

}  // namespace Firebase

class LocalFacebookClient final : public FacebookClient {
public:
    explicit LocalFacebookClient(LocalEventLog* events = nullptr) : events_(events) {}
    bool IsInitialized() const override { return initialized_; }
    void Init(InitDelegate onInitComplete, HideGameDelegate onHide,
              std::optional<std::string> authResponse) override;
    void ActivateApp() override;
    int activations() const { return activations_; }

private:
    LocalEventLog* events_;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace TarskGameKit
