#pragma once
// RoadPlan: what the autopilot knows of the road ahead and how it weighs its choices. The road
// is a list of features (gates, walls, saws, barrels) with their extents across the road; the
// squad is its soldiers in child order, small or big. Passing a feature with the soldiers on the
// slots of a formation predicts the squad after it, by the game's own rules: a gate changes the
// count (new soldiers at the end, removals from the front, a removed big soldier leaving a small
// one at the end), a wall kills the small soldiers that reach it before a big one knocks it over,
// a saw kills whoever it meets on its sweep, a barrel the first soldier that touches it.
//
// Plan weighs every formation, with and without a merge, over the features in view and returns
// the choice that leaves the most soldiers (a big soldier counts twice: it is two lives). Pure
// and deterministic: no scene, no randomness.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "game/squad/EFormationType.h"

namespace app {

// An interval of world x.
struct Span {
    float min = 0.0f;
    float max = 0.0f;
    // A body of half-width `radius` at x touches the span.
    bool Touches(float x, float radius) const { return x + radius > min && x - radius < max; }
};

// A saw's sideways patrol: where it is, where it heads, its two ends and the time of a sweep.
struct SawMotion {
    float x = 0.0f;
    float heading = 0.0f;  // the end it moves to now
    float end0 = 0.0f;     // MinMaxX.x
    float end1 = 0.0f;     // MinMaxX.y
    float sweepSeconds = 1.0f;
    float radius = 0.5f;  // half the blade's width across the road

    // Its x `seconds` from now.
    float XAt(float seconds) const;
};

struct RoadFeature {
    enum class Kind { Gate, Wall, Saw, Barrel };
    struct Gate {
        Span span;
        // The soldiers it adds (negative: removes) for a squad of n.
        std::function<int(int n)> change;
        bool right = false;  // of a pair: the gate the right bonus belongs to
    };

    Kind kind = Kind::Gate;
    float z = 0.0f;      // world z of its near face
    float depth = 0.5f;  // its extent along z
    // A single gate has one entry; a double gate two, which go dead together at the first touch.
    // A pair takes the right gate's bonus when the touching soldier's x is above 0.
    std::vector<Gate> gates;
    bool pair = false;
    Span span;  // walls and barrels
    SawMotion saw;
};

// The squad's soldiers in child order: true for a big soldier.
using SquadList = std::vector<bool>;

// The squad's geometry: authored spacing and offsets, speed and the soldiers' half-widths.
struct SquadShape {
    float space = 1.0f;
    float minOffset = -3.0f;
    float maxOffset = 3.0f;
    float speed = 8.0f;
    float smallRadius = 0.3f;
    float bigRadius = 0.45f;
    float x = 0.0f;  // world x of the squad object
};

// The slots (x across, y forward) of a formation for n soldiers, as the squad lays them out.
std::vector<glm::vec2> Slots(game::EFormationType formation, int n, const SquadShape& shape);

// The squad after passing `feature` in `formation`, its object at world z `squadZ`.
SquadList Pass(const RoadFeature& feature, const SquadList& squad, game::EFormationType formation,
               const SquadShape& shape, float squadZ);

// What a squad is worth: soldiers left, a big one counting twice.
int Worth(const SquadList& squad);

// The squad after a merge: pairs become big soldiers, an odd last one stays.
SquadList Merged(const SquadList& squad);

struct Choice {
    game::EFormationType formation = game::EFormationType::SQUARE;
    bool merge = false;
    int worth = 0;  // predicted at the end of the features in view
};

// The best formation for features.front() (and whether to merge first), weighing the rest of the
// features with the best formation for each. `current` wins ties, so the squad does not move for
// nothing; a merge is weighed only when `canMerge` and the first feature is a wall.
Choice Plan(const std::vector<RoadFeature>& features, const SquadList& squad,
            const SquadShape& shape, float squadZ, game::EFormationType current, bool canMerge);

}  // namespace app
