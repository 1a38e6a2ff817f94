#pragma once
// CrashlyticsExample: a sample whose button raises a test exception, to see crash reporting
// work. Nothing in the kit catches it: it leaves the click unhandled, the platform records it
// as a crash report (platform/engine/CrashReports.h) and the game goes on.

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace TarskGameKit::Examples {

class CrashlyticsExample : public platform::ComponentBase<CrashlyticsExample> {
public:
    static constexpr std::string_view kTypeName = "CrashlyticsExample";

    // Authored.
    platform::Ref<platform::Button> testCrashlyticsButton;

    template <typename V>
    void VisitFields(V& v) {
        v("testCrashlyticsButton", testCrashlyticsButton);
    }

    // Sets the Firebase client's log level to debug, then raises "test exception please ignore".
    [[noreturn]] static void ExecuteCrash();

protected:
    void OnStart() override;
};

}  // namespace TarskGameKit::Examples
