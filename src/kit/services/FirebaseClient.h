#pragma once
// What the kit asks of the Firebase client: the dependency check, the default app and the log
// level. Any client offering these will do; the game ships with LocalFirebaseClient
// (LocalClients.h), and tests install doubles.
//
// FirebaseClient::Current() is the engine's client (an engine service), the local one unless
// another was installed with Install.

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Routine.h"

namespace TarskGameKit::Firebase {

// The outcome of the dependency check; only Available lets the services start.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);  // "UnavailableMissing"

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

// The handle of a Firebase app.
struct FirebaseApp {
    std::string Name;
};

class FirebaseClient {
public:
    virtual ~FirebaseClient() = default;

    // Checks the client's dependencies and fixes what it can; completes with the outcome.
    virtual platform::Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    // The default app; valid after a check that gave Available.
    virtual std::shared_ptr<FirebaseApp> DefaultInstance() = 0;
    virtual void SetLogLevel(FirebaseLogLevel level) = 0;

    static FirebaseClient& Current();
    static void Install(std::shared_ptr<FirebaseClient> client);
};

}  // namespace TarskGameKit::Firebase
