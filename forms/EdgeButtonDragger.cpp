// The edge button's press, sideways drag and click.

#include "forms/EdgeButtonDragger.h"

#include "forms/DragThreshold.h"
#include "toolkit/logging/ScopeTrace.h"

namespace Pellavo::Forms {

using namespace Corvex::Common::Logging;
using Views::TPoint;

// The press point anchors both the click test and the drag threshold; a press that is not left
// leaves any pending click as it was.
void EdgeButtonDragger::Press(TPoint cursor, Qt::MouseButton button, bool doubleClick)
{
    SCOPE_TRACE("TEdgeForm::FormMouseDown");
    LogInf("TEdgeForm::FormMouseDown", kUserMarker);
    mMouseDownPos = cursor;
    mLastDragPos = cursor;
    if (button == Qt::LeftButton)
        mIsClickPending = !doubleClick;
}

int EdgeButtonDragger::Move(TPoint cursor, bool leftHeld)
{
    if (!leftHeld)
        return 0;
    if (mIsDragging) {
        const int dx = cursor.x - mLastDragPos.x;
        mLastDragPos = cursor;
        return dx;
    }
    // The threshold counts from the press point; once it is passed, the start moves to the cursor,
    // so pressing at x 100, then moving to 105 and 108 returns 0 and then 3.
    if (IsBeyondDragThreshold(mLastDragPos, cursor)) {
        mLastDragPos = cursor;
        mIsDragging = true;
    }
    return 0;
}

bool EdgeButtonDragger::Release(TPoint cursor, Qt::MouseButton button)
{
    bool toggle = false;
    if (button == Qt::LeftButton && mIsClickPending) {
        mIsClickPending = false;
        // The click runs before the drag state is reset, and it depends only on the pixel, not on
        // whether a drag happened.
        toggle = Click(cursor);
    }
    SCOPE_TRACE("TEdgeForm::FormMouseUp");
    LogInf("TEdgeForm::FormMouseUp", kUserMarker);
    // A release of any button ends the drag.
    mIsDragging = false;
    return toggle;
}

bool EdgeButtonDragger::Click(TPoint cursor) const
{
    SCOPE_TRACE("TEdgeForm::FormClick");
    LogInf("TEdgeForm::FormClick", kUserMarker);
    // Even one pixel away is the end of a drag, not a click.
    return cursor == mMouseDownPos;
}

} // namespace Pellavo::Forms
