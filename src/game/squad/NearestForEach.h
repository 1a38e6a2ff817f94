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

#include "game/squad/GridOrder.h"
#include "game/squad/Nearest.h"

namespace game {

class NearestForEach {
public:
    // Searchers to a group, about: small enough for tight boxes, large enough to share the
    // cost of bounding every target.
    static constexpr std::size_t kGroup = 8;
    // Groups a chunk of the shared workers takes (about a thousand searchers: a smaller list
    // is searched on the calling thread alone).
    static constexpr std::size_t kGroupsPerChunk = 128;
    // What `picks` holds for a searcher when there is no target at all.
    static constexpr std::int32_t kNone = -1;

    // Searches in a row that may keep the same groups, when the caller says the searchers are
    // the same ones: they move little from one frame to the next, and the groups only make the
    // search fast, never change its answers.
    static constexpr int kRegroupAfter = 8;

    // picks[i] = NearestIndex(targets, from[i]), or kNone for an empty target list. `layout`
    // names the list of searchers (0: a new one each time): searches of the same list, of the
    // same length, keep the groups made for an earlier one for a few searches.
    void Search(const PackedPositions& targets, std::span<const glm::vec3> from,
                std::vector<std::int32_t>& picks, std::uint64_t layout = 0);

private:
    // What a group's search works in: each target's least distance from the group's box, the
    // targets left.
    struct Scratch {
        std::vector<float> least;
        std::vector<std::int32_t> candidates;
    };
    void SearchGroup(const PackedPositions& targets, std::span<const glm::vec3> group,
                     std::int32_t* picks, Scratch& scratch);

    // The groups (the cells of a grid over the searchers) and what they were made for.
    GridOrder grid_;
    std::uint64_t groupedLayout_ = 0;
    std::size_t groupedCount_ = 0;
    int searchesSinceGrouping_ = 0;
    // Scratch kept between calls: the grouped searchers' positions and picks, each chunk's
    // group scratch.
    std::vector<glm::vec3> sorted_;
    std::vector<std::int32_t> groupPicks_;
    std::vector<Scratch> scratch_;
};

}  // namespace game
