#pragma once
// The kit services' components and data assets that content files may name.

#include "platform/content/ComponentRegistry.h"

namespace TarskGameKit {

// Registers FirebaseKit, MessagingKit, FacebookKit, CrashlyticsExample, OfflineKit,
// OfflineController and the TarskGameKitSettings asset.
void RegisterServiceComponents(platform::ComponentRegistry& registry);

}  // namespace TarskGameKit
