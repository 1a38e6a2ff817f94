#pragma once
// Frame time: game time advances by the frame's delta times the time scale.

namespace platform {

struct Time {
    static constexpr float kFixedStep = 1.0f / 60.0f;  // headless and tests

    float deltaTime = 0.0f;          // this frame, scaled
    float unscaledDeltaTime = 0.0f;  // this frame, as measured
    double time = 0.0;               // game seconds since the engine started, scaled
    float timeScale = 1.0f;
    long frameCount = 0;  // frames completed

    void Advance(float unscaledDelta) {
        unscaledDeltaTime = unscaledDelta;
        deltaTime = unscaledDelta * timeScale;
        time += deltaTime;
    }
};

}  // namespace platform
