#include "kit/services/CrashlyticsExample.h"

#include <stdexcept>

#include "kit/services/FirebaseClient.h"

namespace TarskGameKit::Examples {

void CrashlyticsExample::OnStart() {
    // A missing button fails this start with the missing-reference error.
    testCrashlyticsButton.Require().onClick.AddListener([] { ExecuteCrash(); });
}

void CrashlyticsExample::ExecuteCrash() {
    Firebase::FirebaseClient::Current().SetLogLevel(Firebase::FirebaseLogLevel::Debug);
    throw std::runtime_error("test exception please ignore");
}

}  // namespace TarskGameKit::Examples
