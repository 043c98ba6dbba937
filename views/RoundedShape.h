#pragma once

// The rounded rectangle of a group's inner area, as a path for painting and clipping and as
// a region for a buffered element's shape. cornerSize is the width and height of the corner's
// ellipse, as the group's mCornerSize gives it.

#include "views/Rect.h"

#include <QPainterPath>
#include <QRegion>

namespace Pellavo::Views {

QPainterPath RoundedRectPath(const TRect& rect, int cornerSize);
QRegion RoundedRectRegion(const TRect& rect, int cornerSize);

} // namespace Pellavo::Views
