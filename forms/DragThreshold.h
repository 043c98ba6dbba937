#pragma once

// When a press turns into a drag: the pointer went more than 4 pixels away on either axis
// (4 is still a click that wobbled).

#include "views/Rect.h"

#include <cstdint>

namespace Pellavo::Forms {

inline constexpr int kDragThreshold = 4;

/** Whether `to` lies strictly more than kDragThreshold pixels from `from` in x or in y. */
constexpr bool IsBeyondDragThreshold(const Views::TPoint& from, const Views::TPoint& to)
{
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    return dx > kDragThreshold || -dx > kDragThreshold || dy > kDragThreshold ||
           -dy > kDragThreshold;
}

} // namespace Pellavo::Forms
