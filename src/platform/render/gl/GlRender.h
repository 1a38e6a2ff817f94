#pragma once
// platform/render/gl: drawing with OpenGL 3.3 core, entry points straight from libGL.
//
//   GlRenderer       draws a RenderFrame (platform/render/FrameBuilder.h)
//   OffscreenTarget  a framebuffer for pictures no window shows, read back as an Image
//   ShaderSources    the GLSL, one source for desktop GL and WebGL2
//   ShaderProgram, GpuGeometry, GlObjects: the GL objects behind them.

#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/OffscreenTarget.h"
