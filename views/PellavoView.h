#pragma once

// The root of the panel's views: it paints the panel's background, holds the group views in
// painting order, routes input to the group under the pointer, keeps the groups at their
// preferred sizes and shows a hint when there is no group.

#include "toolkit/lang/CallableSlot.h"
#include "views/BitmapCache.h"
#include "views/ElementViewBase.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;

namespace Pellavo::Views {

class LinkGroupView;

class PellavoView : public ElementViewBase
{
public:
    PellavoView();
    ~PellavoView() override;

    void LayoutItems() override;
    void SetRect(const TRect& rect) override;
    /** The last child under the point, or the root itself wherever the point is. */
    IElementView* HitTest(int x, int y) override;
    void Click(const MouseArgs& e) override;
    void MouseMove(const MouseArgs& e) override;
    void PaintOnDc(QPainter& dc, const TRect& clip) override;
    void BeginDrag(const DragArgs& e) override;
    void DragMove(const DragArgs& e) override;
    void EndDrag(const DragArgs& e) override;
    void DropLink(QString path, TPoint point) override;
    void ShowContextMenu(int x, int y) override;

    /** Every child takes its preferred rectangle and lays out its items. */
    void UpdateLayout();
    /** Appends a child (painted last, hit first), which the root owns from now on. */
    void AddChild(std::unique_ptr<IElementView> child);
    /** Inserts a child before position (beyond the end: appends); owned from now on. */
    void InsertChild(std::size_t position, std::unique_ptr<IElementView> child);
    /** Takes the child out (nothing when absent), updates the layout and hands the child
        back; dropping the answer deletes it. */
    /** Moves a child to position (beyond the end: the end) in one step: it stays the same
        child throughout, so the accessibility tree keeps it (a remove and an insert would
        report it destroyed and made anew). False when it is no child. */
    bool MoveChild(IElementView* child, std::size_t position);
    std::unique_ptr<IElementView> RemoveChild(IElementView* child);
    /** Moves the topmost child under the point to the end of the list and answers it; null
        and no change when no child is there. */
    IElementView* BringToFront(int x, int y);
    void PaintWhenNoGroupFound(QPainter& dc);

    /** The children in painting order. */
    std::vector<IElementView*> Children() const;

    Corvex::Lang::CallableSlot<void(PellavoView* view, TPoint point)> mOnContextMenu;
    /** A child was added, inserted or removed (while the removed one still lives). */
    Corvex::Lang::CallableSlot<void()> mOnChildrenChanged;
    /** The panel's background picture, stretched over the whole view; not owned. */
    const QImage* mBackground = nullptr;
    BitmapCache mBackgroundCache;
    /** The element under the pointer at the last pointer or drag move; may be the root. */
    IElementView* mHoverChild = nullptr;
    /** Shown 60 pixels above the centre when there is no group. */
    QString mEmptyHint;
    /** Shown in the middle of a group that holds no shortcut; its views point here. */
    QString mEmptyGroupHint;

private:
    /** The group views in painting order, owned. */
    std::vector<std::unique_ptr<IElementView>> mChildren;

    /** Whether the hit answer is a child rather than the root or nothing. */
    bool IsChild(const IElementView* element) const;
    void PaintDragImage(QPainter& dc);
    TRect DragImageRect() const;
    /** Runs one step of a group move and repaints where the group was and where it is. */
    void StepDraggedGroup(const DragArgs& e, void (LinkGroupView::*step)(const DragArgs&));

    // The dragged shortcut's icon at the device's size, kept for the whole drag.
    QPixmap mDragPixmap;
    qint64 mDragPixmapKey = 0;
    qreal mDragPixmapRatio = 0.0;
};

} // namespace Pellavo::Views
