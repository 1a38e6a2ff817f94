#pragma once
// What the kit asks of the Firebase push-messaging client: its two events. Handlers receive
// the sender (the client, as an opaque pointer) and the event. The game ships with
// LocalMessagingClient (LocalClients.h); tests install doubles.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace TarskGameKit::Firebase {

struct TokenReceivedEventArgs {
    std::string Token;  // the device's registration token: never to be logged or stored
};

struct FirebaseMessage {
    std::string From;  // the sender
    std::map<std::string, std::string> Data;
};
struct MessageReceivedEventArgs {
    FirebaseMessage Message;
};

class MessagingClient {
public:
    using TokenReceivedHandler =
        std::function<void(const void* sender, const TokenReceivedEventArgs& token)>;
    using MessageReceivedHandler =
        std::function<void(const void* sender, const MessageReceivedEventArgs& message)>;

    virtual ~MessagingClient() = default;
    virtual void AddTokenReceived(TokenReceivedHandler handler) = 0;
    virtual void AddMessageReceived(MessageReceivedHandler handler) = 0;

    static MessagingClient& Current();
    static void Install(std::shared_ptr<MessagingClient> client);
};

}  // namespace TarskGameKit::Firebase
