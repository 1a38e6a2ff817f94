#pragma once
// MessagingKit: on start waits for FirebaseKit to be ready, then listens to the push-messaging
// client's two events and logs them (the registration token's value is never logged). If
// FirebaseKit fails it waits for ever; with no FirebaseKit in the scene its start routine fails
// with the missing-reference error. The handlers stay with the client for good; once this
// component is removed they do nothing.

#include <string_view>

#include "kit/core/SingletonBehaviour.h"
#include "kit/services/MessagingClient.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace TarskGameKit::Firebase {

class MessagingKit
    : public platform::ComponentBase<MessagingKit, SingletonBehaviour<MessagingKit>> {
public:
    static constexpr std::string_view kTypeName = "MessagingKit";

    void OnTokenReceived(const void* sender, const TokenReceivedEventArgs& token);
    void OnMessageReceived(const void* sender, const MessageReceivedEventArgs& message);

    // Whether the handlers have been added.
    bool IsSubscribed() const { return subscribed_; }

protected:
    void OnStart() override;

private:
    platform::Routine Subscribe();

    bool subscribed_ = false;
};

}  // namespace TarskGameKit::Firebase
