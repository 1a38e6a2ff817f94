#pragma once
// Autopilot: plays one level when a headless run has no --input script, so that ./play on a
// machine without a display shows the game doing something, and so that the level check can
// play every level. It acts only through the player's actions (play, formation, merge), as a
// player pressing the buttons would.
//
// The reading player (the default) looks at the road ahead as a player sees it: the gates with
// their bonuses, the walls, the saws on their sweep and the barrels (RoadReader). For the first
// of them that the squad has not yet passed it weighs every formation, and a merge before a
// wall, by the squad it predicts at the end of what is in view (RoadPlan), and takes the best.
// The naive player presses play and never changes formation or merges: the level check's
// baseline. Both are deterministic: the same seed plays the same game.

#include <memory>
#include <optional>
#include <string>

#include "game/flow/GameState.h"
#include "game/squad/EFormationType.h"

namespace platform {
class Engine;
}
namespace game {
class GameManager;
}
namespace TarskGameKit {
template <typename T>
class Observer;
}

namespace app {

class Autopilot {
public:
    enum class Style { Reading, Naive };

    // Game seconds the autopilot waits in the menu before pressing play.
    static constexpr double kPlayAt = 0.5;
    // How far ahead of the squad the road is read, world units.
    static constexpr float kLookAhead = 70.0f;
    // Seconds before the next gate or hazard within which the squad no longer closes its ranks
    // (a formation move takes one second).
    static constexpr float kCloseRanksSeconds = 1.3f;

    explicit Autopilot(Style style = Style::Reading) : style_(style) {}
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;
    ~Autopilot();

    // Acts for the frame about to run.
    void BeforeFrame(platform::Engine& engine);
    // The level was won or lost.
    bool Finished() const { return result_.has_value(); }
    bool Won() const { return result_ == game::GameState::LEVELCOMPLETE; }
    int Level() const { return level_; }
    // Soldiers alive in the squad now.
    static int SoldiersLeft();
    // Game seconds from the scene's start to the win or the loss (or to now).
    double Duration(platform::Engine& engine) const;
    // "level 0: won, 6 soldiers left, 41.2 s" (or "unfinished" when time ran out).
    std::string Summary(platform::Engine& engine) const;

private:
    void Steer(platform::Engine& engine);
    // Follows the formations the squad is laid out in, and its count at each layout.
    void Watch(game::GameManager& manager);

    Style style_;
    std::optional<game::GameState> result_;
    std::optional<double> startedAt_;
    double endedAt_ = 0.0;
    game::EFormationType formation_ = game::EFormationType::SQUARE;
    // Soldiers when the formation was last applied: deaths since leave holes in the layout.
    int laidOut_ = 0;
    double closedRanksAt_ = -1.0e9;
    const game::GameManager* watched_ = nullptr;
    std::shared_ptr<TarskGameKit::Observer<game::EFormationType>> formationWatch_;
    int level_ = 0;
};

}  // namespace app
