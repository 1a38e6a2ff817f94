#pragma once
// The five formations the squad can take.

#include <cstdint>

#include "platform/scene/EnumNames.h"

namespace game {

enum class EFormationType : std::int32_t {
    SQUARE = 0,        // a block centred on the squad
    SQUARE_LEFT = 1,   // the block moved left
    SQUARE_RIGHT = 2,  // the block moved right
    TRIANGLE = 3,      // a triangle pointing forward
    SPLIT = 4,         // a left and a right group
};

}  // namespace game

SR_ENUM_NAMES(game::EFormationType, SQUARE, SQUARE_LEFT, SQUARE_RIGHT, TRIANGLE, SPLIT);
