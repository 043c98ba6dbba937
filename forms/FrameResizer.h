#pragma once

// The sizing border of a window without a caption bar: a press on the border and a drag
// move the edges under it, as a window manager's border would. Needed because the panel is
// not managed by the window manager (it must be able to sit above the screen's top edge).

#include <QPoint>
#include <QRect>
#include <Qt>

class QWidget;

namespace Pellavo::Forms {

class FrameResizer final
{
public:
    /** The border is width pixels wide inside the window's rectangle. */
    FrameResizer(QWidget& window, int width);

    /** The edges a press at the window point would move; none outside the border. */
    Qt::Edges EdgesAt(QPoint point) const;

    /** Starts a resize when the point lies on the border; answers whether it did. */
    bool Press(QPoint point, QPoint globalPoint);
    /** Moves the edges being dragged, never below the window's minimum size; answers whether
        a resize is in progress. */
    bool Move(QPoint globalPoint);
    /** Ends a resize; answers whether one was in progress. */
    bool Release();
    /** The cursor that shows what a press at the point would do. */
    Qt::CursorShape CursorAt(QPoint point) const;

private:
    QWidget& mWindow;
    int mWidth;
    Qt::Edges mEdges;
    QPoint mPressGlobal;
    QRect mPressGeometry;
};

} // namespace Pellavo::Forms
