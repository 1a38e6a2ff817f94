/*
 * Ties together the engine's lifetime, scene loads and frame stepping. Engines nest: the newest is
 * current and brings back the previous one when destroyed, so they must go in reverse order of
 * creation. Load requests share one pending slot, where a later request replaces an earlier one.
 */
#include "platform/engine/Engine.h"

#include <stdexcept>

namespace platform {

Engine::Engine(std::uint64_t seed)
    : previous_(current_),
      random_(seed),
      templates_(Scene::MakeTemplateStore(time_, random_, log_, services_)),
      scene_(std::make_unique<Scene>(time_, random_, log_, services_)) {
    current_ = this;
    scene_->routines().MakeCurrent();
}

Engine::~Engine() {
    // The scenes go before the services, and while this engine is still current, so that code run
    // by their teardown can still reach both.
    scene_.reset();
    templates_.reset();
    services_.Clear();
    current_ = previous_;
    if (previous_ != nullptr) {
        previous_->scene().routines().MakeCurrent();
    }
}

Engine& Engine::Current() {
    if (current_ == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *current_;
}

void Engine::LoadSceneNow(int buildIndex) {
    if (!loader_) {
        throw std::logic_error("no scene loader is set");
    }
    if (scene_->IsBusy() || loading_) {
        pendingLoad_ = buildIndex;
        return;
    }
    pendingLoad_ = buildIndex;
    RunPendingLoads();
}

void Engine::RunPendingLoads() {
    // A load whose new objects ask for another load runs that one next; a scene that keeps
    // asking is cut off after a few so that the frame ends, and loads again next frame.
    constexpr int kLoadsInARow = 8;
    for (int i = 0; i < kLoadsInARow && pendingLoad_; ++i) {
        const int buildIndex = *pendingLoad_;
        // The slot is emptied before the load, so a request made by the loader or a listener
        // survives for the next turn.
        pendingLoad_.reset();
        // The guard lowers the flag even when the loader throws.
        struct Loading {
            bool& flag;
            explicit Loading(bool& f) : flag(f) { flag = true; }
            ~Loading() { flag = false; }
            Loading(const Loading&) = delete;
            Loading& operator=(const Loading&) = delete;
        } loading(loading_);
        scene_->RemoveAllForLoad();
        loader_(*scene_, buildIndex);
        loadedScene_ = buildIndex;
        for (auto& listener : loadListeners_) {
            listener(buildIndex);
        }
    }
}

void Engine::Step(float unscaledDelta) {
    scene_->Step(unscaledDelta);
    if (pendingLoad_ && loader_) {
        RunPendingLoads();
    }
}

void Engine::StepFrames(long frames, float delta) {
    for (long i = 0; i < frames; ++i) {
        Step(delta);
    }
}

void Engine::StepSeconds(double seconds) {
    // The small margin keeps rounding in the summed steps from costing an extra frame.
    const double end = time_.time + seconds - 1e-9;
    while (time_.time < end) {
        Step(Time::kFixedStep);
    }
}

}  // namespace platform
