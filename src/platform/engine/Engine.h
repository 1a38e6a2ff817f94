#pragma once
// Engine: the one running game. Owns time, the random engine, the log, the live scene, the
// template store and the services (preferences, resources, ...), and steps frames. While it
// exists it is reachable as Engine::Current(), which is how static game code (progress store,
// single instances) reaches the platform. Tests make one on the stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Services.h"

namespace platform {

class Engine {
public:
    // Builds scene `buildIndex` into the (emptied) scene.
    using SceneLoader = std::function<void(Scene& scene, int buildIndex)>;

    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent() { return current_ != nullptr; }

    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Scene& scene() { return *scene_; }
    Scene& templates() { return *templates_; }

    // Services by type, made on first use (default constructor) or installed.
    template <typename S>
    S& Service() {
        return services_.Get<S>();
    }
    template <typename S>
    S* FindService() const {
        return services_.Find<S>();
    }
    template <typename S>
    S& InstallService(std::shared_ptr<S> service) {
        return services_.Install(std::move(service));
    }
    Services& services() { return services_; }

    void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    // Loads scene `buildIndex` at the end of the current frame. Every object that does not
    // survive scene loads is removed first.
    void LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }
    // Loads at once when nothing is running. Asked for while the scene steps (from any phase,
    // routine, tween or removal), while a load is building, or from a creation or removal
    // phase outside a frame, it waits for the end of that load or of the next frame, so that
    // no code runs on in freed objects.
    // A load asked for during this frame has not happened yet.
    bool IsLoadPending() const { return pendingLoad_.has_value(); }
    void LoadSceneNow(int buildIndex);
    int loadedSceneIndex() const { return loadedScene_; }
    // Called after every scene load (the trace writes its "reload" line).
    void OnSceneLoaded(std::function<void(int)> listener) {
        loadListeners_.push_back(std::move(listener));
    }

    // One frame: the scene's step, then a pending scene load.
    void Step(float unscaledDelta = Time::kFixedStep);
    void StepFrames(long frames, float delta = Time::kFixedStep);
    // Frames of the fixed step until the game time reaches `seconds` more.
    void StepSeconds(double seconds);

private:
    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;
    Time time_;
    Random random_;
    Log log_;
    Services services_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;
    SceneLoader loader_;
    std::optional<int> pendingLoad_;
    bool loading_ = false;
    int loadedScene_ = -1;
    void RunPendingLoads();
    std::vector<std::function<void(int)>> loadListeners_;
};

}  // namespace platform
