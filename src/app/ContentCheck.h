#pragma once
// Content the scene reads only when it first needs it, checked before the first frame, so that
// a broken file ends the run as a content error instead of a log line in the middle of play.

#include "platform/content/ContentResources.h"

namespace app {

// Loads every data asset and checks the physics settings; throws the ContentError of the
// first broken file.
void CheckLateContent(platform::ContentResources& resources);

}  // namespace app
