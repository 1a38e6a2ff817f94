// Where the kit's components find their service clients: engine services, the local clients
// unless a build or a test installed others.
#include "kit/services/FacebookClient.h"
#include "kit/services/FirebaseClient.h"
#include "kit/services/LocalClients.h"
#include "kit/services/LocalEventLog.h"
#include "kit/services/MessagingClient.h"
#include "platform/engine/Engine.h"

namespace TarskGameKit {
namespace {

template <typename Client, typename Make>
Client& CurrentClient(Make make) {
    auto& engine = platform::Engine::Current();
    if (Client* client = engine.FindService<Client>()) {
        return *client;
    }
    return engine.InstallService<Client>(make(engine));
}

}  // namespace

namespace Firebase {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

FirebaseClient& FirebaseClient::Current() {
    return CurrentClient<FirebaseClient>(
        [](platform::Engine&) { return std::make_shared<LocalFirebaseClient>(); });
}
void FirebaseClient::Install(std::shared_ptr<FirebaseClient> client) {
    platform::Engine::Current().InstallService<FirebaseClient>(std::move(client));
}

MessagingClient& MessagingClient::Current() {
    return CurrentClient<MessagingClient>([](platform::Engine& engine) {
        return std::make_shared<LocalMessagingClient>(&engine.Service<LocalEventLog>());
    });
}
void MessagingClient::Install(std::shared_ptr<MessagingClient> client) {
    platform::Engine::Current().InstallService<MessagingClient>(std::move(client));
}

}  // namespace Firebase

FacebookClient& FacebookClient::Current() {
    return CurrentClient<FacebookClient>([](platform::Engine& engine) {
        return std::make_shared<LocalFacebookClient>(&engine.Service<LocalEventLog>());
    });
}
void FacebookClient::Install(std::shared_ptr<FacebookClient> client) {
    platform::Engine::Current().InstallService<FacebookClient>(std::move(client));
}

}  // namespace TarskGameKit
