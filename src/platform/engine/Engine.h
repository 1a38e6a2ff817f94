#pragma once
// Engine: the one running game. Owns time, the random engine, the log, the live scene, the
// template store and the services (preferences, resources, ...), and steps frames. While it
// exists it is reachable as Engine::Current(), which is how static game code (progress store,
// single instances) reaches the platform. Tests make one on the stack.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "platform/scene/Scene.h"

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
    S& Service();
    template <typename S>
    S* FindService() const;
    template <typename S>
    S& InstallService(std::shared_ptr<S> service);

    void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    // Loads scene `buildIndex` at the end of the current frame (at once outside a frame is
    // LoadSceneNow). Every object that does not survive scene loads is removed first.
    void LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }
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
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;
    SceneLoader loader_;
    std::optional<int> pendingLoad_;
    int loadedScene_ = -1;
    std::vector<std::function<void(int)>> loadListeners_;
};

template <typename S>
S* Engine::FindService() const {
    for (const auto& [type, service] : services_) {
        if (type == std::type_index(typeid(S))) {
            return static_cast<S*>(service.get());
        }
    }
    return nullptr;
}

template <typename S>
S& Engine::Service() {
    if (S* existing = FindService<S>()) {
        return *existing;
    }
    return InstallService(std::make_shared<S>());
}

template <typename S>
S& Engine::InstallService(std::shared_ptr<S> service) {
    S& ref = *service;
    for (auto& [type, existing] : services_) {
        if (type == std::type_index(typeid(S))) {
            existing = std::move(service);
            return ref;
        }
    }
    services_.emplace_back(std::type_index(typeid(S)), std::move(service));
    return ref;
}

}  // namespace platform
