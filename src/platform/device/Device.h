#pragma once
// platform/device: the machine the game runs on.
//
//   ScreenInfo       the screen's size and safe area (an engine service)
//   PointerState     the primary pointer: held, went down or up this frame, position
//   SafeAreaSetting  the safe area a desktop pretends to have (SQUADRUSH_SAFE_AREA)
//   glfw/Window      a window with an OpenGL 3.3 core context; feeds PointerState and
//                    ScreenInfo every frame (only the executable links it)
//   egl/OffscreenContext  an OpenGL 3.3 core context with no display, for pictures

#include "platform/device/PointerState.h"
#include "platform/device/SafeAreaSetting.h"
#include "platform/device/ScreenInfo.h"
