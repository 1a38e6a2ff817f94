/*
 * Answers the kit's Firebase, messaging and Facebook calls inside the process, without waiting.
 * Token handlers are called during registration and not kept, while message handlers are stored
 * until Deliver passes them a message. Deliveries and activations are also appended to the event
 * log when one was given.
 */
#include "kit/services/LocalClients.h"

#include <cstdio>
#include <random>

#include "kit/services/LocalEventLog.h"

namespace TarskGameKit {
namespace Firebase {
namespace {

// A token unique to this run; not from the game's seeded random engine, which it must not
// disturb.
std::string MakeToken() {
    std::random_device device;
    std::string token = "local-";
    for (int i = 0; i < 4; ++i) {
        // Room for eight hex digits and the terminating zero. A draw of 255 gives "000000ff", so
        // the token has 6 + 4 * 8 = 38 characters.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        token += part;
    }
    return token;
}

}  // namespace

platform::Task<DependencyStatus> LocalFirebaseClient::CheckAndFixDependenciesAsync() {
    co_return DependencyStatus::Available;
}

std::shared_ptr<FirebaseApp> LocalFirebaseClient::DefaultInstance() {
    return app_;
}

LocalMessagingClient::LocalMessagingClient(LocalEventLog* events)
    : events_(events), token_(MakeToken()) {}

void LocalMessagingClient::AddTokenReceived(TokenReceivedHandler handler) {
    handler(this, TokenReceivedEventArgs{token_});
}

void LocalMessagingClient::AddMessageReceived(MessageReceivedHandler handler) {
    messageHandlers_.push_back(std::move(handler));
}

void LocalMessagingClient::Deliver(const FirebaseMessage& message) {
    if (events_ != nullptr) {
        events_->Append("message", {{"from", message.From}});
    }
    // Copied: a handler may add another.
    const auto handlers = messageHandlers_;
    for (const auto& handler : handlers) {
        handler(this, MessageReceivedEventArgs{message});
    }
}

}  // namespace Firebase

void LocalFacebookClient::Init(InitDelegate onInitComplete, HideGameDelegate /*onHide*/,
                               std::optional<std::string> /*authResponse*/) {
    // Set before the callback runs, because FacebookKit::InitCallback asks IsInitialized and would
    // log a failure if it were still false.
    initialized_ = true;
    if (onInitComplete) {
        onInitComplete();
    }
}

void LocalFacebookClient::ActivateApp() {
    ++activations_;
    if (events_ != nullptr) {
        events_->Append("activate_app");
    }
}

}  // namespace TarskGameKit
