#pragma once
// platform/ui: screen-space user interface, laid out in a canvas's reference resolution.
//
//   Canvas         root of a user interface: sorting order, reference resolution and scale
//   UiComponents   RegisterUiComponents for the content registry

#include "platform/ui/Canvas.h"
#include "platform/ui/UiComponents.h"
