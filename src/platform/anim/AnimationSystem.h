#pragma once
// AnimationSystem: the scene's animation posing step (after tweens, before the after-update
// phases). Every active Animator registers itself on enable and is posed once a frame; the
// component following it (PoseFollower) runs right after.
//
// Culling: while a view is set (the scene's camera sets it), an animator that asks for it
// (`cullOffscreen`) and stands outside the view is not posed: its clips, states and carrying
// run on, its bones keep their last pose until it is seen again. A crowd out of sight then
// costs little more than its clocks.

#include <optional>
#include <vector>

#include "platform/anim/ViewVolume.h"
#include "platform/scene/Scene.h"

namespace platform {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t count() const { return animators_.size(); }

    // The view that culling uses, or none (everything is posed).
    void SetCullingView(std::optional<ViewVolume> view) { view_ = view; }
    const std::optional<ViewVolume>& cullingView() const { return view_; }
    // How far around its object's position a character reaches, for the culling test.
    static constexpr float kCullingRadius = 2.5f;

    // Poses every registered animator by the frame's delta time.
    void AfterTweens() override;

private:
    Scene& scene_;
    std::vector<Animator*> animators_;  // enabled ones; each unregisters before it goes
    bool walking_ = false;
    std::optional<ViewVolume> view_;
};

}  // namespace platform
