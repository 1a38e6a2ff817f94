#pragma once
// platform/render: what the game and its content draw with, free of any graphics API.
//
//   Components   MeshRenderer (shapes and run-time meshes), SpriteRenderer, TextMesh,
//                ParticleEffect, BlobShadow, Camera, Environment; Renderer is their base;
//                RegisterRenderComponents names them for content files.
//   Geometry     Mesh (editable), Bounds, MeshKind and ProceduralMesh, HumanoidLook.
//   Text         GlyphAtlas (a TrueType font baked to one image), TextLayout.
//   Frame        FrameBuilder fills a RenderFrame (instanced batches) from a scene's
//                RenderRegistry; MeshLists holds the mesh batches of one run of renderers
//                (runs are built on the shared workers and joined in order); WorldMatrices
//                composes poses once per frame; UiDrawList adds the user interface
//                (platform/ui) in screen pixels.
//   Device facts ScreenInfo (size, safe area) and PointerState, engine services fed by
//                platform/device.
//   Files        Image: PNG in and out.
//
// platform/render/gl draws a RenderFrame with OpenGL.

#include "platform/device/PointerState.h"
#include "platform/device/ScreenInfo.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLists.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ProceduralMesh.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UiDrawList.h"
