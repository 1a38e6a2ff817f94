#pragma once
// Registers the render components (MeshRenderer, SpriteRenderer, TextMesh, ParticleEffect,
// BlobShadow, Camera, Environment) so that content files can name them.

#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
