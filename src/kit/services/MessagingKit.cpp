#include "kit/services/MessagingKit.h"

#include "kit/services/FirebaseKit.h"
#include "platform/base/Log.h"

namespace TarskGameKit::Firebase {

void MessagingKit::OnStart() {
    StartRoutine(Subscribe());
}

platform::Routine MessagingKit::Subscribe() {
    co_await FirebaseKit::Require().WaitInitialization();
    // The routine ends with this component's object, so `this` is present here.
    auto& client = MessagingClient::Current();
    const auto self = platform::MakeRef(*this);
    client.AddTokenReceived([self](const void* sender, const TokenReceivedEventArgs& token) {
        if (MessagingKit* kit = self.Get()) {
            kit->OnTokenReceived(sender, token);
        }
    });
    client.AddMessageReceived([self](const void* sender, const MessageReceivedEventArgs& message) {
        if (MessagingKit* kit = self.Get()) {
            kit->OnMessageReceived(sender, message);
        }
    });
    subscribed_ = true;
}

void MessagingKit::OnTokenReceived(const void* /*sender*/,
                                   const TokenReceivedEventArgs& /*token*/) {
    // The token identifies the device: it stays out of the log.
    scene().log().Info("Received a registration token");
}

void MessagingKit::OnMessageReceived(const void* /*sender*/,
                                     const MessageReceivedEventArgs& message) {
    scene().log().Info("Received a new message from: " + message.Message.From);
}

}  // namespace TarskGameKit::Firebase
