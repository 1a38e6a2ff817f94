#include "game/squad/GridOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

void GridOrder::Make(std::span<const glm::vec3> from, std::size_t perCell) {
    offGrid_.clear();
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (IsFinite(from[i])) {
            low = glm::min(low, from[i]);
            high = glm::max(high, from[i]);
        } else {
            offGrid_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const std::size_t placed = from.size() - offGrid_.size();
    order_.resize(placed);
    cellStarts_.assign(1, 0);
    if (placed == 0) {
        return;
    }

    const float width = high.x - low.x;
    const float depth = high.z - low.z;
    const float cells = std::max(1.0f, static_cast<float>(placed) / static_cast<float>(perCell));
    float side = std::sqrt(width * depth / cells);
    if (!(side > 0.0f)) {
        side = std::max(width, depth) / cells;  // all on a line, or on one spot
    }
    // Cells along an extent; one where the sizes are out of float range.
    const auto count = [&](float extent) {
        const float n = std::floor(extent / side) + 1.0f;
        return n >= 1.0f ? static_cast<std::size_t>(std::min(n, 2.0f * cells + 1.0f))
                         : std::size_t{1};
    };
    const std::size_t columns = count(width);
    const std::size_t rows = count(depth);
    const float perX = static_cast<float>(columns) / std::max(width, 1e-30f);
    const float perZ = static_cast<float>(rows) / std::max(depth, 1e-30f);
    const auto slot = [](float offset, float per, std::size_t n) {
        const float at = offset * per;
        return at > 0.0f ? static_cast<std::size_t>(std::min(at, static_cast<float>(n - 1)))
                         : std::size_t{0};
    };
    // Positions sorted by cell (a counting sort), in list order within a cell.
    constexpr std::uint32_t kOffGrid = std::numeric_limits<std::uint32_t>::max();
    cellStarts_.assign(columns * rows + 1, 0);
    cellOf_.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        const glm::vec3 p = from[i];
        if (IsFinite(p)) {
            const std::size_t cell =
                slot(p.z - low.z, perZ, rows) * columns + slot(p.x - low.x, perX, columns);
            cellOf_[i] = static_cast<std::uint32_t>(cell);
            ++cellStarts_[cell + 1];
        } else {
            cellOf_[i] = kOffGrid;
        }
    }
    for (std::size_t c = 1; c < cellStarts_.size(); ++c) {
        cellStarts_[c] += cellStarts_[c - 1];
    }
    cellNext_.assign(cellStarts_.begin(), cellStarts_.end() - 1);
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (cellOf_[i] != kOffGrid) {
            order_[cellNext_[cellOf_[i]]++] = static_cast<std::uint32_t>(i);
        }
    }
}

}  // namespace game
