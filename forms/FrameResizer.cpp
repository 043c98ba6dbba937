/*
 * Resizes a frameless window from its border. EdgesAt finds which of the border strips, each width
 * pixels wide inside the window's rectangle, a point lies in. Press stores those edges along with
 * the pointer and window geometry at that moment. Each Move rebuilds the geometry from that stored
 * state plus the total pointer offset. Release clears the edges, so Move does nothing until a
 * Press lands on the border again.
 */
#include "forms/FrameResizer.h"

#include <QWidget>

#include <algorithm>

namespace Pellavo::Forms {

FrameResizer::FrameResizer(QWidget& window, int width) : mWindow(window), mWidth(width) {}

Qt::Edges FrameResizer::EdgesAt(QPoint point) const
{
    Qt::Edges edges;
    const QRect r = mWindow.rect();
    if (!r.contains(point))
        return edges;
    // With width 4 and a rectangle from x 0 to 99, x 0–3 is the left edge and x 96–99 the right; a
    // corner point sets two edges.
    if (point.x() < r.left() + mWidth)
        edges |= Qt::LeftEdge;
    if (point.x() > r.right() - mWidth)
        edges |= Qt::RightEdge;
    if (point.y() < r.top() + mWidth)
        edges |= Qt::TopEdge;
    if (point.y() > r.bottom() - mWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

bool FrameResizer::Press(QPoint point, QPoint globalPoint)
{
    mEdges = EdgesAt(point);
    mPressGlobal = globalPoint;
    mPressGeometry = mWindow.geometry();
    return mEdges != Qt::Edges();
}

bool FrameResizer::Move(QPoint globalPoint)
{
    if (mEdges == Qt::Edges())
        return false;
    // The offset is measured from the press and not from the last move, so a clamped edge follows
    // the pointer again once it comes back.
    const QPoint d = globalPoint - mPressGlobal;
    QRect g = mPressGeometry;
    // The opposite edge stays put; the window never gets smaller than its border, nor than
    // its minimum size. (A right edge at left + n makes a width of n + 1.)
    const int leastWidth = std::max(2 * mWidth + 1, mWindow.minimumWidth() - 1);
    // With width 4 and a minimum width of 120, leastWidth is max(9, 119) = 119, so the width stops
    // at 120.
    const int leastHeight = std::max(2 * mWidth + 1, mWindow.minimumHeight() - 1);
    if (mEdges & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + d.x(), g.right() - leastWidth));
    if (mEdges & Qt::RightEdge)
        g.setRight(std::max(g.right() + d.x(), g.left() + leastWidth));
    if (mEdges & Qt::TopEdge)
        g.setTop(std::min(g.top() + d.y(), g.bottom() - leastHeight));
    if (mEdges & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + d.y(), g.top() + leastHeight));
    mWindow.setGeometry(g);
    return true;
}

bool FrameResizer::Release()
{
    const bool resizing = mEdges != Qt::Edges();
    mEdges = Qt::Edges();
    return resizing;
}

Qt::CursorShape FrameResizer::CursorAt(QPoint point) const
{
    const Qt::Edges edges = EdgesAt(point);
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Left with top, or right with bottom, is the falling diagonal; the other two corners take
        // the rising one.
        const bool falling =
            (edges & Qt::LeftEdge) ? bool(edges & Qt::TopEdge) : bool(edges & Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace Pellavo::Forms
