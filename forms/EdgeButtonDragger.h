#pragma once

// The edge button's mouse handling without the window: a move of more than 4 pixels with the
// left button held starts a sideways drag of the button, and a left release at the press
// pixel toggles the panel. Cursor positions in screen coordinates. Each entry point writes
// the trace and user-action lines of the button's handler it stands for, so the window's
// handlers only forward to it.

#include "views/Rect.h"

#include <Qt>

namespace Pellavo::Forms {

class EdgeButtonDragger final
{
public:
    EdgeButtonDragger() = default;

    EdgeButtonDragger(const EdgeButtonDragger&) = delete;
    EdgeButtonDragger& operator=(const EdgeButtonDragger&) = delete;

    /** A button went down with the cursor at the point (TEdgeForm::FormMouseDown). A
        double-click's second press passes doubleClick: its release toggles nothing. */
    void Press(Views::TPoint cursor, Qt::MouseButton button, bool doubleClick = false);

    /** The cursor moved (TEdgeForm::FormMouseMove); leftHeld is whether the left button is
        down now. Answers how far to move the button's left edge; its top never changes. The
        move that starts a drag moves nothing. */
    int Move(Views::TPoint cursor, bool leftHeld);

    /** A button came up with the cursor at the point. A left release after a single left
        press runs the click first (TEdgeForm::FormClick), as the platform orders them; then
        the drag ends (TEdgeForm::FormMouseUp). Answers whether the click toggles the panel:
        the cursor is exactly where the button went down. */
    bool Release(Views::TPoint cursor, Qt::MouseButton button);

    /** Where the cursor was at the last press. */
    Views::TPoint mMouseDownPos;
    /** The cursor position the drag last moved the button from. */
    Views::TPoint mLastDragPos;
    /** Whether a drag along the edge is in progress. */
    bool mIsDragging = false;

private:
    bool Click(Views::TPoint cursor) const;

    // A single left press, whose release the platform reports as a click.
    bool mIsClickPending = false;
};

} // namespace Pellavo::Forms
