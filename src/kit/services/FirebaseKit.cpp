#include "kit/services/FirebaseKit.h"

#include <string>

#include "platform/base/Log.h"

namespace TarskGameKit::Firebase {
namespace {

// The kit being waited for, or the missing-reference error when it has been removed meanwhile.
FirebaseKit& Reach(const platform::Ref<FirebaseKit>& kit) {
    if (FirebaseKit* present = kit.Get()) {
        return *present;
    }
    throw platform::MissingReferenceError(
        "missing reference: the FirebaseKit waited for was removed");
}

}  // namespace

void FirebaseKit::OnCreate() {
    SingletonBehaviour<FirebaseKit>::OnCreate();
    StartRoutine(Initialize());
}

platform::Routine FirebaseKit::Initialize() {
    // Log and client are reached before the first wait, while this component surely exists.
    platform::Log& log = scene().log();
    try {
        FirebaseClient& client = FirebaseClient::Current();
        const DependencyStatus status = co_await client.CheckAndFixDependenciesAsync();
        if (status == DependencyStatus::Available) {
            app = client.DefaultInstance();
        } else {
            error = true;
            log.Error("Could not resolve all Firebase dependencies: " +
                      std::string(DependencyStatusName(status)));
        }
    } catch (...) {
        // The client's own text stays out of the log on purpose.
        error = true;
        log.Error("Could not resolve all Firebase dependencies");
    }
}

platform::Task<std::shared_ptr<FirebaseApp>> FirebaseKit::GetAppAsync() {
    const auto self = platform::MakeRef(*this);
    while (!Reach(self).IsReady()) {
        co_await platform::NextFrame{};
    }
    co_return Reach(self).app;
}

platform::Task<> FirebaseKit::WaitInitialization() {
    const auto self = platform::MakeRef(*this);
    while (!Reach(self).IsReady()) {
        co_await platform::NextFrame{};
    }
}

}  // namespace TarskGameKit::Firebase
