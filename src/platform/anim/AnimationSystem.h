#pragma once
// AnimationSystem: the scene's animation posing step (after tweens, before the after-update
// phases). Every active Animator registers itself on enable and is posed once a frame.

#include <vector>

#include "platform/scene/Scene.h"

namespace platform {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t count() const { return animators_.size(); }

    // Poses every registered animator by the frame's delta time.
    void AfterTweens() override;

private:
    Scene& scene_;
    std::vector<Animator*> animators_;  // enabled ones; each unregisters before it goes
};

}  // namespace platform
