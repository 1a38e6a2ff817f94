#include "platform/anim/Anim.h"

namespace platform {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>();
}

}  // namespace platform
