#include "platform/render/RenderComponents.h"

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>();
    registry.Register<SpriteRenderer>();
    registry.Register<TextMesh>();
    registry.Register<ParticleEffect>();
    registry.Register<BlobShadow>();
    registry.Register<Camera>();
    registry.Register<Environment>();
}

}  // namespace platform
