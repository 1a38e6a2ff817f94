#include "game/squad/FormationType.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace game {

namespace {

// 0, 1, -1, 2, -2, 3, ... for n = 0, 1, 2, ...: slots alternate sides of a centre line.
int Alternate(int n) {
    return n % 2 == 1 ? (n + 1) / 2 : -(n / 2);
}

int RequireAtLeastOne(int value, const char* what) {
    if (value < 1) {
        throw std::invalid_argument(std::string("formation: ") + what +
                                    " must be at least 1, not " + std::to_string(value));
    }
    return value;
}

}  // namespace

std::unique_ptr<FormationType> FormationType::square(int columns, float space) {
    return std::make_unique<SquareFormation>(columns, space);
}

std::unique_ptr<FormationType> FormationType::squareLeft(int columns, float space,
                                                         float leftOffset) {
    return std::make_unique<SquareLeftFormation>(columns, space, leftOffset);
}

std::unique_ptr<FormationType> FormationType::squareRight(int columns, float space,
                                                          float rightOffset) {
    return std::make_unique<SquareRightFormation>(columns, space, rightOffset);
}

std::unique_ptr<FormationType> FormationType::triangle(int total, float space) {
    return std::make_unique<TriangleFormation>(total, space);
}

std::unique_ptr<FormationType> FormationType::split(int total, int maxRow, float space,
                                                    float leftOffset, float rightOffset) {
    return std::make_unique<SplitFormation>(total, maxRow, space, rightOffset, leftOffset);
}

// ---- square blocks ------------------------------------------------------------------------

SquareFormation::SquareFormation(int columns, float space)
    : columns(RequireAtLeastOne(columns, "columns")), space(space) {}

glm::vec2 SquareFormation::CalculatePosition(int index) const {
    return {space * Alternate(index % columns), space * Alternate(index / columns)};
}

SquareLeftFormation::SquareLeftFormation(int columns, float space, float leftOffset)
    : columns(RequireAtLeastOne(columns, "columns")), space(space), leftOffset(leftOffset) {}

glm::vec2 SquareLeftFormation::CalculatePosition(int index) const {
    return {leftOffset + space * Alternate(index % columns), space * Alternate(index / columns)};
}

SquareRightFormation::SquareRightFormation(int columns, float space, float rightOffset)
    : columns(RequireAtLeastOne(columns, "columns")), space(space), rightOffset(rightOffset) {}

glm::vec2 SquareRightFormation::CalculatePosition(int index) const {
    return {rightOffset - space * Alternate(index % columns), space * Alternate(index / columns)};
}

// ---- triangle -----------------------------------------------------------------------------

TriangleFormation::TriangleFormation(int total, float space) {
    // Rows of 1, 2, 3, ... from the tip; the last row holds whatever is left.
    int remaining = std::max(total, 0);
    for (int size = 1; remaining > 0; size = std::min(size + 1, remaining)) {
        positionsCount.push_back(size);
        remaining = std::max(remaining - size, 0);
    }
    const int rows = static_cast<int>(positionsCount.size());
    const int middle = rows / 2;
    positions.reserve(static_cast<std::size_t>(std::max(total, 0)));
    // The middle row first, then outwards ahead and behind, so the first soldiers hold the
    // centre of the squad.
    for (int i = 0; i < rows; ++i) {
        const int row = middle - Alternate(i);
        const int size = positionsCount[static_cast<std::size_t>(row)];
        const float y = space * static_cast<float>(middle - row);
        if (size % 2 == 1) {
            for (int j = 0; j < size; ++j) {
                positions.emplace_back(space * Alternate(j), y);
            }
        } else {
            // No centre slot: half steps either side of it, right before left.
            for (int j = 1; j <= size; ++j) {
                const int b = Alternate(j);
                const float half =
                    b > 0 ? static_cast<float>(b) - 0.5f : static_cast<float>(b) + 0.5f;
                positions.emplace_back(space * half, y);
            }
        }
    }
}

glm::vec2 TriangleFormation::CalculatePosition(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) {
        throw std::out_of_range("triangle formation: index " + std::to_string(index) +
                                " is outside its " + std::to_string(positions.size()) + " slots");
    }
    return positions[static_cast<std::size_t>(index)];
}

// ---- split --------------------------------------------------------------------------------

SplitFormation::SplitFormation(int total, int maxRow, float space, float rightOffset,
                               float leftOffset)
    : total(total),
      maxRow(RequireAtLeastOne(maxRow, "maxRow")),
      space(space),
      rightOffset(rightOffset),
      leftOffset(leftOffset) {}

int SplitFormation::columnCount() const {
    const int k =
        static_cast<int>(std::ceil(static_cast<float>(total) / static_cast<float>(maxRow)));
    // Even, so both groups are as wide; never 0, so an empty squad divides by nothing.
    return std::max(k % 2 == 1 ? k + 1 : k, 2);
}

glm::vec2 SplitFormation::CalculatePosition(int index) const {
    const int columns = columnCount();
    const int side = Alternate(index % columns + 1);  // 1, -1, 2, -2, ...
    // Both groups grow toward lower x from their offsets.
    const float x = side > 0 ? rightOffset - space * static_cast<float>(side - 1)
                             : leftOffset + space * static_cast<float>(side + 1);
    return {x, space * Alternate(index / columns)};
}

}  // namespace game
