#pragma once
// platform/ui: screen-space user interface, laid out in a canvas's reference resolution and
// drawn by the renderer after the 3D scene.
//
//   Canvas         root of a user interface: sorting order, reference resolution and scale
//   RectTransform  an element's rectangle: anchors in its parent, offsets in reference units
//   CanvasGroup    alpha, interactable and hit blocking for a whole branch
//   UiImage        "Image" in content: a tinted sprite filling its rectangle; catches pointer hits
//   Text           a line of the renderer's font in its rectangle
//   Button         click listeners, with pressed and disabled looks on its image
//   UiEvent        events with listeners named in content (UiEventHandler) or added in code
//   UiTree         the walk over canvases and their elements that every pass shares
//   UiSystem       live canvases, hit testing, pointer presses turned into clicks
//   UiComponents   RegisterUiComponents for the content registry

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"
