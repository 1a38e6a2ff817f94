#pragma once
// Autopilot: plays one level when a headless run has no --input script, so that ./play on a
// machine without a display shows the game doing something: it presses play, changes
// formation now and then, merges once it has enough soldiers, and stops at the win or the loss.

#include <optional>
#include <string>

#include "game/flow/GameState.h"

namespace platform {
class Engine;
}

namespace app {

class Autopilot {
public:
    // Game seconds the autopilot waits in the menu before pressing play.
    static constexpr double kPlayAt = 0.5;
    // Seconds between formation changes while running.
    static constexpr double kFormationEvery = 2.5;

    // Acts for the frame about to run.
    void BeforeFrame(platform::Engine& engine);
    // The level was won or lost.
    bool Finished() const { return result_.has_value(); }
    // "level 0: won, 6 soldiers left, 41.2 s" (or "unfinished" when time ran out).
    std::string Summary(platform::Engine& engine) const;

private:
    std::optional<game::GameState> result_;
    double nextFormation_ = kPlayAt + kFormationEvery;
    int formationsTried_ = 0;
    bool merged_ = false;
    int level_ = 0;
};

}  // namespace app
