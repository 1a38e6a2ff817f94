#include "kit/services/ServiceComponents.h"

#include "kit/services/CrashlyticsExample.h"
#include "kit/services/FacebookKit.h"
#include "kit/services/FirebaseKit.h"
#include "kit/services/MessagingKit.h"
#include "kit/services/OfflineController.h"
#include "kit/services/OfflineKit.h"
#include "kit/services/TarskGameKitSettings.h"

namespace TarskGameKit {

void RegisterServiceComponents(platform::ComponentRegistry& registry) {
    registry.Register<Firebase::FirebaseKit>();
    registry.Register<Firebase::MessagingKit>();
    registry.Register<FacebookKit>();
    registry.Register<Examples::CrashlyticsExample>();
    registry.Register<Offline::OfflineKit>();
    registry.Register<Offline::OfflineController>();
    registry.RegisterAsset<TarskGameKitSettings>();
}

}  // namespace TarskGameKit
