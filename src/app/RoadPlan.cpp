/*
 * Predicts what a squad gains or loses on the road features ahead and picks the formation for the
 * first of them. Plan tries the formations there and takes the later features one best step at a
 * time; both go through Pass, which places the soldiers, sorts them front first and applies the
 * rule for a gate, wall, saw or barrel. A squad is a list of flags, oldest soldier first, true for
 * a big one, and Worth is the score compared. Nothing is kept between calls: each step takes a
 * list and returns a new one.
 */
#include "app/RoadPlan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/squad/Formation.h"
#include "game/squad/FormationType.h"
#include "game/squad/Squad.h"

namespace app {
namespace {

using game::EFormationType;

// Formations in the order ties are settled, after the one the squad holds.
constexpr std::array<EFormationType, 5> kFormations = {
    EFormationType::SQUARE, EFormationType::TRIANGLE, EFormationType::SQUARE_LEFT,
    EFormationType::SQUARE_RIGHT, EFormationType::SPLIT};

// Two soldiers this close along the road touch in the same frame.
constexpr float kSameRow = 0.05f;

struct Placed {
    int index = 0;  // in the list
    glm::vec2 at;   // world x, world z
    bool big = false;
    float radius = 0.3f;
};

// World places of the soldiers in a formation: slot i belongs to squad[i], shifted by the squad's
// x and z. `index` keeps that link after the sort.
std::vector<Placed> Place(const SquadList& squad, EFormationType formation, const SquadShape& shape,
                          float squadZ) {
    const std::vector<glm::vec2> slots = Slots(formation, static_cast<int>(squad.size()), shape);
    std::vector<Placed> placed;
    placed.reserve(squad.size());
    for (std::size_t i = 0; i < squad.size(); ++i) {
        placed.push_back({static_cast<int>(i),
                          {shape.x + slots[i].x, squadZ + slots[i].y},
                          squad[i],
                          squad[i] ? shape.bigRadius : shape.smallRadius});
    }
    // Front first: the order in which they reach what lies ahead.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.at.y > b.at.y; });
    return placed;
}

// Soldiers added at the end, or removed oldest first; a removed big soldier leaves a small one.
SquadList Changed(SquadList squad, int amount) {
    if (amount > 0) {
        squad.insert(squad.end(), static_cast<std::size_t>(amount), false);
        return squad;
    }
    // Each step lowers the worth by 1: a big and a small soldier with -1 become two small ones,
    // and -3 empties the squad.
    for (int i = 0; i < -amount && !squad.empty(); ++i) {
        const bool big = squad.front();
        squad.erase(squad.begin());
        if (big) {
            squad.push_back(false);
        }
    }
    return squad;
}

// Kills the soldiers at `indices`: small ones leave, big ones leave a small one at the end.
SquadList Killed(const SquadList& squad, std::vector<int> indices) {
    std::sort(indices.begin(), indices.end());
    // The loop below walks squad and indices in step, which needs them sorted and without repeats.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    SquadList out;
    int bigsLost = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < squad.size(); ++i) {
        if (k < indices.size() && indices[k] == static_cast<int>(i)) {
            ++k;
            bigsLost += squad[i] ? 1 : 0;
            continue;
        }
        out.push_back(squad[i]);
    }
    out.insert(out.end(), static_cast<std::size_t>(bigsLost), false);
    return out;
}

// A gate's change is applied once for the whole squad, and to the squad as it arrived. The
// soldiers in the first row that touches a gate decide; if they touch different ones, the result
// with the lower worth is taken. With no touch the squad comes back unchanged.
SquadList PassGate(const RoadFeature& feature, const SquadList& squad,
                   const std::vector<Placed>& placed) {
    const RoadFeature::Gate* first = nullptr;
    float firstZ = 0.0f;
    SquadList worst;
    bool found = false;
    for (const Placed& p : placed) {
        // Soldiers come front first: if the first touch was at z 10.0, those behind 9.95 no longer
        // count.
        if (found && p.at.y < firstZ - kSameRow) {
            break;
        }
        for (const RoadFeature::Gate& gate : feature.gates) {
            if (!gate.span.Touches(p.at.x, p.radius)) {
                continue;
            }
            // Of a pair, the soldier's side decides, not the gate its body reaches.
            const RoadFeature::Gate* taken = &gate;
            // A soldier at x 0.2 takes the right gate even when its body also reaches the left
            // one; x 0 counts as left.
            if (feature.pair) {
                for (const RoadFeature::Gate& side : feature.gates) {
                    if (side.right == (p.at.x > 0.0f)) {
                        taken = &side;
                    }
                }
            }
            if (taken == first) {
                continue;
            }
            SquadList after =
                Changed(squad, taken->change ? taken->change(static_cast<int>(squad.size())) : 0);
            // Soldiers touching in the same frame: count on the worse of their gates.
            if (!found || Worth(after) < Worth(worst)) {
                worst = std::move(after);
            }
            if (!found) {
                firstZ = p.at.y;
            }
            first = taken;
            found = true;
        }
    }
    return found ? worst : squad;
}

// Small soldiers die on the wall until a big one touches it; from then on it is down. This relies
// on `placed` being sorted front first.
SquadList PassWall(const RoadFeature& feature, const SquadList& squad,
                   const std::vector<Placed>& placed) {
    std::vector<int> dead;
    float downAt = 0.0f;
    bool down = false;
    for (const Placed& p : placed) {
        if (!feature.span.Touches(p.at.x, p.radius)) {
            continue;
        }
        if (down) {
            // Soldiers level with the big one that knocks it over may reach it first.
            if (p.at.y >= downAt - kSameRow && !p.big) {
                dead.push_back(p.index);
            }
            continue;
        }
        if (p.big) {
            // With the big one at z 10.0, a small one at 9.97 still dies and one at 9.90 gets
            // through.
            down = true;
            downAt = p.at.y;
        } else {
            dead.push_back(p.index);
        }
    }
    // A big soldier does not die on a wall: only small ones are listed.
    return Killed(squad, dead);
}

// Compares each soldier with the saw's place at the time it gets there. With the saw 4 ahead of a
// soldier of radius 0.3, a depth of 0.4 and a speed of 5, they overlap along the road from (4 -
// 0.3) / 5 = 0.74 s to (4 + 0.4 + 0.3) / 5 = 0.94 s.
SquadList PassSaw(const RoadFeature& feature, const SquadList& squad,
                  const std::vector<Placed>& placed, const SquadShape& shape) {
    std::vector<int> dead;
    // Keeps the divisions below from dividing by zero when the squad stands still.
    const float speed = std::max(shape.speed, 0.1f);
    for (const Placed& p : placed) {
        // While the soldier's body overlaps the blade's line along the road.
        const float enter = (feature.z - p.at.y - p.radius) / speed;
        const float leave = (feature.z + feature.depth - p.at.y + p.radius) / speed;
        constexpr int kSamples = 4;
        // Five moments, both ends included: 0.74, 0.79, 0.84, 0.89 and 0.94 s in that example.
        // Times already past are clamped to 0, the saw's present place.
        for (int s = 0; s <= kSamples; ++s) {
            const float t = enter + (leave - enter) * static_cast<float>(s) / kSamples;
            if (std::abs(feature.saw.XAt(std::max(t, 0.0f)) - p.at.x) <
                feature.saw.radius + p.radius) {
                dead.push_back(p.index);
                break;
            }
        }
    }
    return Killed(squad, dead);
}

// Only the foremost soldier that touches the barrel is hit: a small one is lost, a big one leaves
// a small one at the end.
SquadList PassBarrel(const RoadFeature& feature, const SquadList& squad,
                     const std::vector<Placed>& placed) {
    for (const Placed& p : placed) {
        if (feature.span.Touches(p.at.x, p.radius)) {
            return Killed(squad, {p.index});
        }
    }
    return squad;
}

struct Outcome {
    SquadList squad;
    EFormationType formation;
    bool merge;
};

// The best single step over `feature`, ties going to `current` and to not merging.
Outcome BestStep(const RoadFeature& feature, const SquadList& squad, const SquadShape& shape,
                 float squadZ, EFormationType current, bool canMerge) {
    // Keeping `current` unmerged is the result to beat, and only a strictly higher worth beats it.
    Outcome best{Pass(feature, squad, current, shape, squadZ), current, false};
    auto consider = [&](EFormationType formation, bool merge) {
        SquadList after = Pass(feature, merge ? Merged(squad) : squad, formation, shape, squadZ);
        if (Worth(after) > Worth(best.squad)) {
            best = {std::move(after), formation, merge};
        }
    };
    for (EFormationType formation : kFormations) {
        consider(formation, false);
    }
    // Merging is weighed at walls alone, where a big soldier survives and opens the way.
    if (canMerge && feature.kind == RoadFeature::Kind::Wall) {
        for (EFormationType formation : kFormations) {
            consider(formation, true);
        }
    }
    return best;
}

}  // namespace

// Follows the blade from x towards heading and then back and forth between its ends. With ends -2
// and 2, a sweep of 2 s (speed 2), x 0 and heading 2, a time of 2.5 s is 1 s to reach 2 and 1.5 s
// back, which gives -1.
float SawMotion::XAt(float seconds) const {
    const float length = std::abs(end1 - end0);
    if (length <= 0.0f || sweepSeconds <= 0.0f) {
        return x;
    }
    const float speed = length / sweepSeconds;
    float at = x;
    float to = heading;
    float left = seconds;
    // Whole legs first, then the part of the last one.
    for (int legs = 0; legs < 64 && left > 0.0f; ++legs) {
        const float legTime = std::abs(to - at) / speed;
        if (legTime >= left) {
            return at + (to > at ? 1.0f : -1.0f) * speed * left;
        }
        left -= legTime;
        at = to;
        to = (to == end0) ? end1 : end0;
    }
    return at;
}

std::vector<glm::vec2> Slots(EFormationType formation, int n, const SquadShape& shape) {
    const int columns = game::Formation::GetColumns(n);
    std::unique_ptr<game::FormationType> generator;
    switch (formation) {
        case EFormationType::SQUARE:
            generator = game::FormationType::square(columns, shape.space);
            break;
        case EFormationType::SQUARE_LEFT:
            generator = game::FormationType::squareLeft(columns, shape.space, shape.minOffset);
            break;
        case EFormationType::SQUARE_RIGHT:
            generator = game::FormationType::squareRight(columns, shape.space, shape.maxOffset);
            break;
        case EFormationType::TRIANGLE:
            generator = game::FormationType::triangle(n, shape.space);
            break;
        case EFormationType::SPLIT:
            generator = game::FormationType::split(n, game::Squad::kSplitMaxRow, shape.space,
                                                   shape.minOffset, shape.maxOffset);
            break;
    }
    std::vector<glm::vec2> slots;
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        slots.push_back(generator->CalculatePosition(i));
    }
    return slots;
}

SquadList Pass(const RoadFeature& feature, const SquadList& squad, EFormationType formation,
               const SquadShape& shape, float squadZ) {
    const std::vector<Placed> placed = Place(squad, formation, shape, squadZ);
    switch (feature.kind) {
        case RoadFeature::Kind::Gate:
            return PassGate(feature, squad, placed);
        case RoadFeature::Kind::Wall:
            return PassWall(feature, squad, placed);
        case RoadFeature::Kind::Saw:
            return PassSaw(feature, squad, placed, shape);
        case RoadFeature::Kind::Barrel:
            return PassBarrel(feature, squad, placed);
    }
    return squad;
}

// A big soldier counts 2, so merging two small ones leaves the worth as it is.
int Worth(const SquadList& squad) {
    int worth = 0;
    for (bool big : squad) {
        worth += big ? 2 : 1;
    }
    return worth;
}

SquadList Merged(const SquadList& squad) {
    const std::size_t pairs = squad.size() / 2;
    if (pairs == 0) {
        return squad;
    }
    // Of five small soldiers the first four go, the fifth moves to the front and two big ones
    // follow: worth 1 + 2 * 2 = 5, as before.
    SquadList out(squad.begin() + static_cast<std::ptrdiff_t>(2 * pairs), squad.end());
    out.insert(out.end(), pairs, true);
    return out;
}

// Only the first feature is searched in full; after it the best single step is taken each time,
// not every combination. squadZ stays the same throughout, so a saw further on is met at its
// travel time from now. canMerge governs the first feature only.
Choice Plan(const std::vector<RoadFeature>& features, const SquadList& squad,
            const SquadShape& shape, float squadZ, EFormationType current, bool canMerge) {
    Choice best{current, false, -1};
    if (features.empty()) {
        best.worth = Worth(squad);
        return best;
    }
    auto weigh = [&](EFormationType formation, bool merge) {
        SquadList list =
            Pass(features.front(), merge ? Merged(squad) : squad, formation, shape, squadZ);
        EFormationType held = formation;
        for (std::size_t k = 1; k < features.size() && !list.empty(); ++k) {
            Outcome step = BestStep(features[k], list, shape, squadZ, held, true);
            list = std::move(step.squad);
            held = step.formation;
        }
        // A squad wiped out ranks below one that survives: -1 against at least 1.
        const int worth = list.empty() ? -1 : Worth(list);
        if (worth > best.worth || (best.worth < 0 && worth == best.worth)) {
            best = {formation, merge, worth};
        }
    };
    // Weighed first: if the squad gets through in the formation it holds, only a higher worth
    // leads to a change.
    weigh(current, false);
    for (EFormationType formation : kFormations) {
        weigh(formation, false);
    }
    if (canMerge && features.front().kind == RoadFeature::Kind::Wall) {
        for (EFormationType formation : kFormations) {
            weigh(formation, true);
        }
    }
    return best;
}

}  // namespace app
