#pragma once

// An element drawn inside the panel: the root view and the group views. The panel window
// passes painting and input to the root, which routes them to the child under the pointer.
// All rectangles and points are in the panel's client coordinates.

#include "toolkit/lang/CallableSlot.h"
#include "views/DragArgs.h"
#include "views/MouseArgs.h"
#include "views/Rect.h"

#include <QRegion>
#include <QString>

#include <functional>
#include <string>

class QPainter;

namespace Pellavo::Views {

class IDragDropManager;

class IElementView
{
public:
    virtual ~IElementView() = default;

    /** Recomputes the positions of the element's own items. */
    virtual void LayoutItems() = 0;
    /** The bounds. */
    virtual TRect GetRect() const = 0;
    /** Where the element paints, which may reach beyond the bounds; what the window repaints
        when the element asks for it. */
    virtual TRect GetPaintRect() const = 0;
    /** Makes the (empty) region the element's visible shape; false for a plain rectangle. */
    virtual bool GetClipRegion(QRegion& region) const = 0;
    /** Where the element's painting surely leaves opaque pixels whatever lies below it, so
        that elements painted before it cannot show there; may be empty. */
    virtual QRegion GetOpaqueRegion() const = 0;
    /** The rectangle the element wants at its current position. */
    virtual TRect GetPreferredRect() const = 0;
    virtual void SetRect(const TRect& rect) = 0;
    /** Paints the element; nothing outside the clip rectangle needs to be painted. */
    virtual void Paint(QPainter& dc, const TRect& clip) = 0;
    /** A drag with the left button starts; the point is where the button went down. */
    virtual void BeginDrag(const DragArgs& e) = 0;
    virtual void DragMove(const DragArgs& e) = 0;
    /** The drag ends (button released). */
    virtual void EndDrag(const DragArgs& e) = 0;
    virtual void Click(const MouseArgs& e) = 0;
    /** The pointer moved with no drag in progress. */
    virtual void MouseMove(const MouseArgs& e) = 0;
    virtual void MouseEnter(const MouseArgs& e) = 0;
    virtual void MouseLeave(const MouseArgs& e) = 0;
    /** Something dragged moves over, comes over or leaves the element. */
    virtual void DragOver(const DragArgs& e) = 0;
    virtual void DragEnter(const DragArgs& e) = 0;
    virtual void DragLeave(const DragArgs& e) = 0;
    /** The element (or, for a container, the child) under the point, or null. */
    virtual IElementView* HitTest(int x, int y) = 0;
    /** Hands the element the shared drag-and-drop holder; not owned. */
    virtual void SetDragDropManager(IDragDropManager* manager) = 0;
    virtual std::string GetTypePath() const = 0;
    /** A shortcut file was dropped at the point. */
    virtual void DropLink(QString path, TPoint point) = 0;
    /** The user asked for a context menu at the point. */
    virtual void ShowContextMenu(int x, int y) = 0;

    /** Asks the window to repaint the element's GetPaintRect; empty until the window binds
        it. The flag is always false and unused. */
    Corvex::Lang::CallableSlot<void(IElementView* element, bool)> mOnInvalidate;
};

} // namespace Pellavo::Views
