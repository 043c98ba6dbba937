#pragma once

// The panel's mouse handling without the window: presses, moves and releases in client
// coordinates become clicks, drags and pointer moves of the root view. A move of more than
// 4 pixels with the left button held starts a drag; a left release at the press pixel is a
// click, which asks the edge window to hide the panel and starts the shortcut under it.
// Each entry point writes the trace and user-action lines of the panel's handler it stands
// for, so the window's handlers only forward to it.

#include "toolkit/lang/CallableSlot.h"
#include "views/Rect.h"

#include <Qt>

class QWidget;

namespace Pellavo::Views {
class IDragDropManager;
class IElementView;
} // namespace Pellavo::Views

namespace Pellavo::Forms {

class PanelMouseRouter final
{
public:
    /** The root view and the drag-and-drop holder are not owned and must outlive the router;
        window goes into every input record (may be null). */
    PanelMouseRouter(Views::IElementView& root, Views::IDragDropManager& dragDrop, QWidget* window);

    PanelMouseRouter(const PanelMouseRouter&) = delete;
    PanelMouseRouter& operator=(const PanelMouseRouter&) = delete;

    /** A button went down at the point (TMainForm::FormMouseDown); nothing reaches the views.
        A double-click's second press passes doubleClick: its release is no click. */
    void Press(Views::TPoint point, Qt::MouseButton button, bool doubleClick = false);

    /** The pointer moved (TMainForm::FormMouseMove); leftHeld is whether the left button is
        down now. Starts a drag on the first move beyond the threshold, then routes the move
        as a drag move or a plain pointer move. */
    void Move(Views::TPoint point, bool leftHeld);

    /** A button came up at the point. A left release after a single left press runs the
        click first (TMainForm::FormClick), as the platform orders them; then the drag ends,
        the state returns to idle and the drag-and-drop holder is reset
        (TMainForm::FormMouseUp). */
    void Release(Views::TPoint point, Qt::MouseButton button);

    /** The platform asked for a context menu at the point; the root view shows one. */
    void ContextMenu(Views::TPoint point);

    /** Whether a button is down since a press in the panel. */
    bool IsMouseDown() const { return mIsMouseDown; }
    /** Whether a drag of the left button is in progress. */
    bool IsDragging() const { return mIsDragging; }
    /** The point of the last press or release. */
    Views::TPoint MouseDownPos() const { return mMouseDownPos; }

    /** Brings the group under the press point to the front, in the views and the stored
        group order, when a drag starts. May be empty. */
    Corvex::Lang::CallableSlot<void(Views::TPoint point)> mOnBringToFront;
    /** Raises the panel's request to hide, before a click reaches the views. May be empty. */
    Corvex::Lang::CallableSlot<void()> mOnRequestToHide;
    /** Shows (true) or takes back (false) the busy cursor around a click. May be empty. */
    Corvex::Lang::CallableSlot<void(bool busy)> mOnBusyCursor;

private:
    void Click(Views::TPoint point);

    Views::IElementView& mRoot;
    Views::IDragDropManager& mDragDrop;
    QWidget* mWindow;
    Views::TPoint mMouseDownPos;
    bool mIsMouseDown = false;
    bool mIsDragging = false;
    // A single left press, whose release the platform reports as a click.
    bool mIsClickPending = false;
};

} // namespace Pellavo::Forms
