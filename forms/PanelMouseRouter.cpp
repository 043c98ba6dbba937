// The panel's mouse state machine: idle, pressed, dragging, and back to idle on release.

#include "forms/PanelMouseRouter.h"

#include "forms/DragThreshold.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/IDragDropManager.h"
#include "views/IElementView.h"

namespace Pellavo::Forms {

using namespace Corvex::Common::Logging;
using Views::DragArgs;
using Views::MouseArgs;
using Views::TPoint;

PanelMouseRouter::PanelMouseRouter(Views::IElementView& root, Views::IDragDropManager& dragDrop,
                                   QWidget* window)
    : mRoot(root), mDragDrop(dragDrop), mWindow(window)
{}

void PanelMouseRouter::Press(TPoint point, Qt::MouseButton button, bool doubleClick)
{
    SCOPE_TRACE("TMainForm::FormMouseDown");
    LogInf("TMainForm::FormMouseDown", kUserMarker);
    mMouseDownPos = point;
    mIsMouseDown = true;
    if (button == Qt::LeftButton)
        mIsClickPending = !doubleClick;
}

void PanelMouseRouter::Move(TPoint point, bool leftHeld)
{
    if (mIsMouseDown && !mIsDragging && leftHeld && IsBeyondDragThreshold(mMouseDownPos, point)) {
        mIsDragging = true;
        if (mOnBringToFront)
            mOnBringToFront(mMouseDownPos);
        mRoot.BeginDrag(DragArgs{mMouseDownPos, mWindow});
        mRoot.DragMove(DragArgs{point, mWindow});
    }
    // On the move that starts a drag the views get DragMove twice, once above and once here.
    if (mIsDragging && leftHeld)
        mRoot.DragMove(DragArgs{point, mWindow});
    else
        mRoot.MouseMove(MouseArgs{mWindow, point});
}

void PanelMouseRouter::Release(TPoint point, Qt::MouseButton button)
{
    if (button == Qt::LeftButton && mIsClickPending) {
        mIsClickPending = false;
        Click(point);
    }
    SCOPE_TRACE("TMainForm::FormMouseUp");
    LogInf("TMainForm::FormMouseUp", kUserMarker);
    mMouseDownPos = point;
    if (mIsDragging)
        mRoot.EndDrag(DragArgs{point, mWindow});
    mIsMouseDown = false;
    mIsDragging = false;
    mDragDrop.Reset();
}

void PanelMouseRouter::ContextMenu(TPoint point)
{
    mRoot.ShowContextMenu(point.x, point.y);
}

void PanelMouseRouter::Click(TPoint point)
{
    SCOPE_TRACE("TMainForm::FormClick");
    LogInf("TMainForm::FormClick", kUserMarker);
    // Only a release at the very press pixel is a click; the end of a drag elsewhere is not.
    if (point != mMouseDownPos)
        return;
    if (mOnBusyCursor)
        mOnBusyCursor(true);
    if (mOnRequestToHide)
        mOnRequestToHide();
    mRoot.Click(MouseArgs{mWindow, point});
    if (mOnBusyCursor)
        mOnBusyCursor(false);
}

} // namespace Pellavo::Forms
