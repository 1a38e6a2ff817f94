#pragma once
// platform/device: the machine the game runs on, through GLFW.
//
//   Window           a window with an OpenGL 3.3 core context; feeds PointerState and
//                    ScreenInfo (platform/render) every frame
//   SafeAreaSetting  the safe area a desktop pretends to have

#include "platform/device/SafeAreaSetting.h"
#include "platform/device/Window.h"
