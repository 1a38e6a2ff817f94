#pragma once
// AnimationSystem: the scene's animation posing step (after tweens, before the after-update
// phases). Every active Animator registers itself on enable and is posed once a frame; the
// component following it (PoseFollower) runs right after.
//
// Culling: while a view is set (the scene's camera sets it), an animator that asks for it
// (`cullOffscreen`) and stands outside the view is not posed: its clips, states and carrying
// run on, its bones keep their last pose until it is seen again. A crowd out of sight then
// costs little more than its clocks.
//
// Level of detail: such an animator in the view is posed every frame while it stands at least
// kEveryFramePixels tall on the screen (its height as the view shows it, whatever the distance
// that makes), every second frame below that, every fourth below kEveryFourthFramePixels and
// every eighth below kEveryEighthFramePixels. Those at a lower rate take turns, so that each
// frame poses the same share of them. Between its posings an animator's clocks, states and
// carrying run on as when it is out of view, and its follower hears `posed` false. A new state
// (a death), a first posing, being switched on again or coming back into view is posed at once.
//
// A crowd (more than kCrowdChunk animators, with worker threads to share it) is posed in two
// passes: first every settled animator (bound, its state followed) advances its clocks and
// writes its own bones, in chunks on the workers; then, in the list's order on the calling
// thread, each one is carried and its follower runs, and the others (binding, a state to follow,
// warnings to the log) are animated in full where they stand. A follower then sees its own
// character exactly as in a single pass; it reads the other characters' objects, never their
// bones, and leaves their parameters and switches alone while a crowd poses (an animator it
// switches off has already been posed this frame). No character stands on another's bones.
// The bones written in the first pass all take one change stamp (Transform::NewChangeStamp).

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/anim/RestPose.h"
#include "platform/anim/ViewVolume.h"
#include "platform/base/WorkerPool.h"
#include "platform/scene/Scene.h"

namespace platform {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t count() const { return animators_.size(); }

    // The view that culling uses, or none (everything is posed).
    void SetCullingView(std::optional<ViewVolume> view) { view_ = view; }
    const std::optional<ViewVolume>& cullingView() const { return view_; }
    // How far around its object's position a character reaches, for the culling test.
    static constexpr float kCullingRadius = 2.5f;
    // Screen heights in pixels below which a character is posed at a half, a quarter and an
    // eighth of the frame rate. In the game's own view even the back rows of a squad stand some
    // 50 pixels tall on a screen 960 pixels high: all of them stay posed every frame.
    static constexpr float kEveryFramePixels = 40.0f;
    static constexpr float kEveryFourthFramePixels = 30.0f;
    static constexpr float kEveryEighthFramePixels = 15.0f;

    // How many frames apart an animator standing `pixels` tall on the screen is posed: 1, 2, 4
    // or 8.
    static std::uint32_t PosingInterval(float pixels);

    // The rest poses the scene's animators share.
    RestPoses& restPoses() { return restPoses_; }

    // Animators per chunk of a crowd's posing: enough that waking the workers pays.
    static constexpr std::size_t kCrowdChunk = 256;
    // The threads that pose a crowd: the process's shared pool unless set.
    void SetWorkers(WorkerPool& workers) { workers_ = &workers; }

    // Poses every registered animator by the frame's delta time.
    void AfterTweens() override;

private:
    // How a crowd's first pass left an animator.
    enum class Posing : std::uint8_t { Posed, Unposed, InTurn, Failed };
    struct Sight {
        bool seen = true;
        bool due = true;
    };
    Sight SightOf(const Animator& animator) const;
    // Asks for the animator's lines (and its object's transform) a few ahead of its posing.
    static void PrefetchAnimator(const Animator* animator);
    static void PrefetchObject(const Animator* animator);
    // Animates the animators from `from` on, each followed by its follower.
    void PoseInTurn(std::size_t from);
    // The two passes of a crowd; returns how many animators it saw to.
    std::size_t PoseCrowd(WorkerPool& workers);
    void Follow(Animator& animator, bool posed);

    Scene& scene_;
    std::vector<Animator*> animators_;  // enabled ones; each unregisters before it goes
    bool walking_ = false;
    std::uint32_t frame_ = 0;     // posing steps so far
    std::uint32_t nextSlot_ = 0;  // the stagger slot the next registered animator takes
    std::optional<ViewVolume> view_;
    RestPoses restPoses_;
    WorkerPool* workers_ = nullptr;
    // This frame's facts, for the chunks.
    float delta_ = 0.0f;
    float screenPixels_ = 0.0f;
    // A crowd's first pass: each animator's outcome, and each chunk's failures.
    std::vector<Posing> posing_;
    std::vector<std::vector<std::pair<std::size_t, std::exception_ptr>>> failures_;
};

}  // namespace platform
