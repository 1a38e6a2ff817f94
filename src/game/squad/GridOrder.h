#pragma once
// GridOrder: a list of positions sorted by the cell of a grid over the ground (x and z) that
// holds about `perCell` of them, in list order within a cell. Positions next to each other in
// that order stand close together, which list order does not promise (formations alternate
// sides from one soldier to the next): boxes around runs of them are tight.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace game {

class GridOrder {
public:
    // Sorts `positions`; those that are not numbers have no cell and are listed apart.
    void Make(std::span<const glm::vec3> positions, std::size_t perCell);

    // Places in the list, cell by cell.
    const std::vector<std::uint32_t>& order() const { return order_; }
    // Where each cell starts in order(), and one past the last cell: the end.
    const std::vector<std::uint32_t>& cellStarts() const { return cellStarts_; }
    // Places of the positions that are not numbers, in list order.
    const std::vector<std::uint32_t>& offGrid() const { return offGrid_; }

private:
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> cellStarts_;
    std::vector<std::uint32_t> offGrid_;
    // Scratch: each position's cell, each cell's next free place while sorting.
    std::vector<std::uint32_t> cellOf_;
    std::vector<std::uint32_t> cellNext_;
};

// Infinities and not-numbers times 0 are not numbers; every finite value gives 0.
inline bool IsFinite(glm::vec3 p) {
    return p.x * 0.0f + p.y * 0.0f + p.z * 0.0f == 0.0f;
}

}  // namespace game
