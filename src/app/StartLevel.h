#pragma once
// StartLevel: --level N. The first scene and every retry build level N; once going on to the
// next level has stored a new level, the stored one plays as usual. Applied before each frame,
// so that a scene loaded at the end of the last frame gets it before its controller starts.

#include <optional>

namespace app {

class StartLevel {
public:
    explicit StartLevel(int level) : level_(level) {}

    void BeforeFrame();

private:
    int level_;
    std::optional<int> storedAtStart_;
    bool wentOn_ = false;
};

}  // namespace app
