/*
 * Scans a scene's canvases once and keeps the highest sorting order seen: orders -3 and 5 give 5,
 * -3 alone gives 0.
 */
#include "kit/core/UIExtensions.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace TarskGameKit {
inline namespace UIExtensions {

int LargestSortOrder(const platform::Scene& scene) {
    int largest = 0;
    for (const platform::Canvas* canvas : scene.FindComponents<platform::Canvas>()) {
        largest = std::max(largest, canvas->sortingOrder);
    }
    return largest;
}

}  // namespace UIExtensions
}  // namespace TarskGameKit
