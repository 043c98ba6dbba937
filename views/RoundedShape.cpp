/*
 * Builds a group's rounded rectangle as a painter path, and as a region made by flattening that
 * path to a polygon.
 */
#include "views/RoundedShape.h"

#include <QPolygon>

namespace Pellavo::Views {

QPainterPath RoundedRectPath(const TRect& rect, int cornerSize)
{
    QPainterPath path;
    // Qt takes radii, so halving cornerSize gives a corner ellipse cornerSize wide and high, e.g.
    // 12 gives radius 6.
    path.addRoundedRect(ToQRect(rect), cornerSize / 2.0, cornerSize / 2.0);
    return path;
}

QRegion RoundedRectRegion(const TRect& rect, int cornerSize)
{
    return QRegion(RoundedRectPath(rect, cornerSize).toFillPolygon().toPolygon());
}

} // namespace Pellavo::Views
