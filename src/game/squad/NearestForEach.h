#pragma once
// NearestForEach: NearestIndex for a whole list of searchers at once, with the very answers
// each search would give alone (the first of the closest, ties to the earliest target).
//
// Thousands of soldiers each look for the nearest of a few dozen enemies every frame. Soldiers
// next to each other in the list stand next to each other (a formation fills row by row), so
// they are taken in small groups: around a group's box, a target whose least distance from the
// box is greater than some target's greatest distance can be nobody's pick, and what is left
// (most often one or two targets) is searched by each soldier of the group. The bounds are
// computed with the same float operations as the distances, and rounding keeps order, so they
// bound the computed distances themselves and the answers do not change by a bit.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "game/squad/Nearest.h"

namespace game {

class NearestForEach {
public:
    // Searchers taken together; small enough for tight boxes, large enough to share the cost of
    // bounding every target.
    static constexpr std::size_t kGroup = 16;
    // Past this many targets left for a group, each searcher runs the full packed search.
    static constexpr std::size_t kMostCandidates = 8;
    // What `picks` holds for a searcher when there is no target at all.
    static constexpr std::int32_t kNone = -1;

    // picks[i] = NearestIndex(targets, from[i]), or kNone for an empty target list.
    void Search(const PackedPositions& targets, std::span<const glm::vec3> from,
                std::vector<std::int32_t>& picks);

private:
    void SearchGroup(const PackedPositions& targets, std::span<const glm::vec3> group,
                     std::int32_t* picks);

    // Scratch kept between calls: each target's bounds for the group at hand, the targets left.
    std::vector<float> least_;
    std::vector<float> greatest_;
    std::vector<std::int32_t> candidates_;
};

}  // namespace game
