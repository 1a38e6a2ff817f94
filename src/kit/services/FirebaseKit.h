#pragma once
// FirebaseKit: resolves the Firebase client's dependencies once, on creation, and then holds
// the default app that the kit's other Firebase modules wait for.
//
// Ready once `app` is set with no `error`; failed once `error` is set (a check that did not
// give Available, or one that raised). Both are final. The waits test readiness once per frame
// and have no time-out: after a failure they never complete, and the game runs on as before.
// A second FirebaseKit is removed as a duplicate but still runs its own check.

#include <memory>
#include <string_view>

#include "kit/core/SingletonBehaviour.h"
#include "kit/services/FirebaseClient.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace TarskGameKit::Firebase {

class FirebaseKit : public platform::ComponentBase<FirebaseKit, SingletonBehaviour<FirebaseKit>> {
public:
    static constexpr std::string_view kTypeName = "FirebaseKit";

    // The default app, once this kit is ready. Completes at once when it already is.
    platform::Task<std::shared_ptr<FirebaseApp>> GetAppAsync();
    // Completes once this kit is ready; at once when it already is.
    platform::Task<> WaitInitialization();

    bool IsReady() const { return app != nullptr && !error; }
    bool HasFailed() const { return error; }

protected:
    void OnCreate() override;

private:
    platform::Routine Initialize();

    std::shared_ptr<FirebaseApp> app;
    bool error = false;
};

}  // namespace TarskGameKit::Firebase
