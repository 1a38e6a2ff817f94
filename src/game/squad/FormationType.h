#pragma once
// FormationType: turns a soldier's index in the squad's list into its slot, a point in the
// squad's local plane: x across the road, y along it (forward, the squad's local +z). A
// generator is built for one application with the current count and dropped afterwards.
//
// The layouts grow from a centre line outwards, alternating sides: 0, +1, -1, +2, -2, ...

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace game {

class FormationType {
public:
    virtual ~FormationType() = default;
    FormationType(const FormationType&) = delete;
    FormationType& operator=(const FormationType&) = delete;

    virtual glm::vec2 CalculatePosition(int index) const = 0;

    // A block of `columns` centred on the first slot.
    static std::unique_ptr<FormationType> square(int columns, float space);
    // The block with its centre column at x = leftOffset.
    static std::unique_ptr<FormationType> squareLeft(int columns, float space, float leftOffset);
    // The mirror image of the left block, its centre column at x = rightOffset.
    static std::unique_ptr<FormationType> squareRight(int columns, float space, float rightOffset);
    // A triangle of `total` soldiers pointing forward: rows of 1, 2, 3, ...
    static std::unique_ptr<FormationType> triangle(int total, float space);
    // Two groups, one starting at each offset, in at most `maxRow` rows.
    static std::unique_ptr<FormationType> split(int total, int maxRow, float space,
                                                float leftOffset, float rightOffset);

protected:
    FormationType() = default;
};

class SquareFormation final : public FormationType {
public:
    SquareFormation(int columns, float space);
    glm::vec2 CalculatePosition(int index) const override;

private:
    int columns;
    float space;
};

class SquareLeftFormation final : public FormationType {
public:
    SquareLeftFormation(int columns, float space, float leftOffset);
    glm::vec2 CalculatePosition(int index) const override;

private:
    int columns;
    float space;
    float leftOffset;
};

class SquareRightFormation final : public FormationType {
public:
    SquareRightFormation(int columns, float space, float rightOffset);
    glm::vec2 CalculatePosition(int index) const override;

private:
    int columns;
    float space;
    float rightOffset;
};

class TriangleFormation final : public FormationType {
public:
    TriangleFormation(int total, float space);
    // Throws std::out_of_range for an index outside the `total` slots.
    glm::vec2 CalculatePosition(int index) const override;
    // Soldiers per row, the tip first.
    const std::vector<int>& rowSizes() const { return positionsCount; }

private:
    std::vector<glm::vec2> positions;  // every slot, in index order
    std::vector<int> positionsCount;
};

class SplitFormation final : public FormationType {
public:
    SplitFormation(int total, int maxRow, float space, float rightOffset, float leftOffset);
    glm::vec2 CalculatePosition(int index) const override;
    // Columns across both groups (always even), so that there are at most `maxRow` rows.
    int columnCount() const;

private:
    int total;
    int maxRow;
    float space;
    float rightOffset;
    float leftOffset;
};

}  // namespace game
