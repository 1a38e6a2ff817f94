#pragma once
// UIExtensions::GetLargerSortOrderInScene: the drawing order to take to lie above every canvas
// in the scene (a popup adds one to it).

#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"

namespace TarskGameKit {
inline namespace UIExtensions {

// The largest sorting order among the scene's active canvases, folded from 0: 0 when there is
// no canvas or every order is negative.
int LargestSortOrder(const platform::Scene& scene);

// The same for the running scene; called on whatever asks (the argument is not used).
template <typename T>
int GetLargerSortOrderInScene(const T& /*self*/) {
    return LargestSortOrder(platform::Engine::Current().scene());
}

}  // namespace UIExtensions
}  // namespace TarskGameKit
