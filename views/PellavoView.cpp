#include "views/PellavoView.h"

#include "toolkit/logging/ScopeTrace.h"
#include "views/IDragDropManager.h"
#include "views/LinkGroupView.h"
#include "views/PixelRatio.h"
#include "views/WindowRepaint.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <vector>

namespace Pellavo::Views {

namespace {

const QColor kHintColour(220, 220, 220);
constexpr int kHintRaise = 60;

/** The part of a region of many pieces inside a rectangle. The region's bands lie one below
    the other: those above the rectangle are skipped by a binary search and the walk stops
    below it, where the region's own intersection walks every band. */
QRegion PiecesWithin(const QRegion& region, const QRect& rect)
{
    const QRect* last = region.end();
    const QRect* from = std::lower_bound(region.begin(), last, rect.top(),
                                         [](const QRect& r, int top) { return r.bottom() < top; });
    std::vector<QRect> inside;
    for (const QRect* r = from; r != last && r->top() <= rect.bottom(); ++r) {
        const QRect part = r->intersected(rect);
        if (!part.isEmpty())
            inside.push_back(part);
    }
    // Cut alike, the pieces keep their bands and their order.
    QRegion within;
    within.setRects(inside.data(), static_cast<int>(inside.size()));
    return within;
}

} // namespace

PellavoView::PellavoView() = default;

PellavoView::~PellavoView() = default;

bool PellavoView::IsChild(const IElementView* element) const
{
    return element != nullptr && element != this;
}

void PellavoView::SetRect(const TRect& rect)
{
    ElementViewBase::SetRect(rect);
    mBackgroundCache.SetSize(rect.Width(), rect.Height());
}

void PellavoView::PaintOnDc(QPainter& dc, const TRect& clip)
{
    SCOPE_TRACE("PellavoView::PaintOnDc");
    const int w = mBackgroundCache.GetWidth();
    const int h = mBackgroundCache.GetHeight();
    const qreal ratio = PixelRatioOf(dc);
    // A bitmap of another pixel ratio is recreated by GetDc, so it counts as stale here.
    const bool stale =
        mBackgroundCache.mIsStale || mBackgroundCache.mBitmap.devicePixelRatio() != ratio;
    if (!mBackgroundCache.mIsPainted || stale) {
        QImage& cache = mBackgroundCache.GetDc(dc.device());
        if (!cache.isNull()) {
            cache.fill(Qt::black);
            if (mBackground != nullptr && !mBackground->isNull()) {
                QPainter painter(&cache);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRect(0, 0, w, h), *mBackground);
            }
        }
        mBackgroundCache.mIsPainted = true;
    }
    const QImage& cache = mBackgroundCache.GetDc(dc.device());

    // What the opaque part of a later child covers is never seen: each child is clipped to
    // the rest of the repainted area and skipped when nothing is left, so a crowded panel
    // neither paints nor fetches the icons of the cells hidden under the upper groups.
    // A painter that clips to an area of many small pieces (a keystroke's changed cells) is
    // taken at its word: a group outside every piece is not painted, and a group inside
    // some is clipped to its own pieces alone.
    const bool pieces = dc.hasClipping();
    QRegion area(ToQRect(clip));
    if (pieces)
        area &= dc.clipRegion();
    std::vector<QRegion> visible(mChildren.size());
    std::vector<bool> covered(mChildren.size(), false);
    QRegion cover;
    for (std::size_t i = mChildren.size(); i-- > 0;) {
        if (pieces) {
            visible[i] = PiecesWithin(area, ToQRect(mChildren[i]->GetPaintRect()));
            if (!cover.isEmpty())
                visible[i] -= cover;
            covered[i] = true;
        } else if (!cover.isEmpty()) {
            visible[i] = area.subtracted(cover);
            covered[i] = true;
        }
        // Whole: cut to the area it would take as many pieces as the area has, and what it
        // covers outside the area is never asked.
        const QRegion opaque = mChildren[i]->GetOpaqueRegion();
        if (!opaque.isEmpty())
            cover += opaque;
    }
    // The panel's own background, except where the pieces lie wholly under opaque groups.
    if (!cache.isNull() && (!pieces || !area.subtracted(cover).isEmpty()))
        dc.drawImage(QPoint(0, 0), cache);
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        IElementView* child = mChildren[i].get();
        if (!covered[i]) {
            child->Paint(dc, clip);
            continue;
        }
        if (!visible[i].intersects(ToQRect(child->GetPaintRect())))
            continue;
        dc.save();
        // The child's part lies inside the painter's clip already: replacing the clip with it
        // spares every later clip of the child an intersection with all the other pieces.
        dc.setClipRegion(visible[i], pieces ? Qt::ReplaceClip : Qt::IntersectClip);
        child->Paint(dc, clip);
        dc.restore();
    }
    if (mChildren.empty())
        PaintWhenNoGroupFound(dc);
    if (mDragDropManager != nullptr && mDragDropManager->IsDragging() &&
        mDragDropManager->GetDataType() == kDragTypeLinkItem)
        PaintDragImage(dc);
}

void PellavoView::PaintDragImage(QPainter& dc)
{
    const auto* source = static_cast<const LinkGroupView*>(mDragDropManager->GetData());
    if (source->mDragIcon.isNull())
        return;
    const TRect target = DragImageRect();
    const qreal ratio = PixelRatioOf(dc);
    // Drawn at every pointer move of the drag; the pixmap is made once per icon and ratio.
    if (mDragPixmap.isNull() || mDragPixmapKey != source->mDragIcon.cacheKey() ||
        mDragPixmapRatio != ratio) {
        mDragPixmap = source->mDragIcon.pixmap(QSize(target.Width(), target.Height()), ratio);
        mDragPixmapKey = source->mDragIcon.cacheKey();
        mDragPixmapRatio = ratio;
    }
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    dc.drawPixmap(ToQRect(target), mDragPixmap);
    dc.restore();
}

TRect PellavoView::DragImageRect() const
{
    const TPoint position = mDragDropManager->GetDragImagePos();
    const TSize size = mDragDropManager->GetDragImageSize();
    return {position.x - size.cx / 2, position.y - size.cy / 2, position.x + size.cx / 2,
            position.y + size.cy / 2};
}

void PellavoView::PaintWhenNoGroupFound(QPainter& dc)
{
    SCOPE_TRACE("PellavoView::PaintWhenNoGroupFound");
    dc.save();
    QFont font = dc.font();
    font.setPointSize(16);
    dc.setFont(font);
    dc.setPen(kHintColour);
    dc.setBrush(Qt::NoBrush);
    const TRect area = OffsetRect(mRect, 0, -kHintRaise);
    dc.drawText(ToQRect(area), Qt::AlignCenter | Qt::TextSingleLine, mEmptyHint);
    dc.restore();
}

void PellavoView::UpdateLayout()
{
    SCOPE_TRACE("PellavoView::UpdateLayout");
    for (const auto& child : mChildren) {
        const TRect r = child->GetPreferredRect();
        child->SetRect(r);
        child->LayoutItems();
    }
}

void PellavoView::LayoutItems()
{
    for (const auto& child : mChildren)
        child->LayoutItems();
}

std::vector<IElementView*> PellavoView::Children() const
{
    std::vector<IElementView*> children;
    children.reserve(mChildren.size());
    for (const auto& child : mChildren)
        children.push_back(child.get());
    return children;
}

void PellavoView::AddChild(std::unique_ptr<IElementView> child)
{
    mChildren.push_back(std::move(child));
    if (mOnChildrenChanged)
        mOnChildrenChanged();
}

void PellavoView::InsertChild(std::size_t position, std::unique_ptr<IElementView> child)
{
    position = std::min(position, mChildren.size());
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
    if (mOnChildrenChanged)
        mOnChildrenChanged();
}

std::unique_ptr<IElementView> PellavoView::RemoveChild(IElementView* child)
{
    std::unique_ptr<IElementView> removed;
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const auto& owned) { return owned.get() == child; });
    if (found != mChildren.end()) {
        removed = std::move(*found);
        mChildren.erase(found);
    }
    if (mHoverChild == child)
        mHoverChild = nullptr;
    UpdateLayout();
    if (removed && mOnChildrenChanged)
        mOnChildrenChanged();
    return removed;
}

bool PellavoView::MoveChild(IElementView* child, std::size_t position)
{
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [child](const auto& owned) { return owned.get() == child; });
    if (found == mChildren.end())
        return false;
    std::unique_ptr<IElementView> moved = std::move(*found);
    mChildren.erase(found);
    position = std::min(position, mChildren.size());
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(position), std::move(moved));
    if (mOnChildrenChanged)
        mOnChildrenChanged();
    return true;
}

IElementView* PellavoView::BringToFront(int x, int y)
{
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        if ((*it)->HitTest(x, y) != nullptr) {
            std::unique_ptr<IElementView> child = std::move(*it);
            mChildren.erase(std::next(it).base());
            mChildren.push_back(std::move(child));
            return mChildren.back().get();
        }
    }
    return nullptr;
}

IElementView* PellavoView::HitTest(int x, int y)
{
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        if (IElementView* hit = (*it)->HitTest(x, y))
            return hit;
    }
    return this;
}

void PellavoView::Click(const MouseArgs& e)
{
    IElementView* hit = HitTest(e.Point.x, e.Point.y);
    if (IsChild(hit))
        hit->Click(e);
}

void PellavoView::MouseMove(const MouseArgs& e)
{
    IElementView* hit = HitTest(e.Point.x, e.Point.y);
    if (hit != mHoverChild) {
        if (mHoverChild != nullptr)
            mHoverChild->MouseLeave(e);
        mHoverChild = hit;
        hit->MouseEnter(e);
    }
    if (IsChild(hit))
        hit->MouseMove(e);
}

void PellavoView::BeginDrag(const DragArgs& e)
{
    IElementView* hit = HitTest(e.Point.x, e.Point.y);
    if (IsChild(hit))
        hit->BeginDrag(e);
}

void PellavoView::StepDraggedGroup(const DragArgs& e, void (LinkGroupView::*step)(const DragArgs&))
{
    // The group's old and new places both need repainting.
    auto* group = static_cast<LinkGroupView*>(mDragDropManager->GetData());
    InvalidateRect(e.Window, group->GetPaintRect());
    (group->*step)(e);
    InvalidateRect(e.Window, group->GetPaintRect());
    mIsContentDirty = true;
}

void PellavoView::DragMove(const DragArgs& e)
{
    if (mDragDropManager == nullptr || !mDragDropManager->IsDragging())
        return;
    const std::string type = mDragDropManager->GetDataType();
    if (type == kDragTypeLinkGroup) {
        StepDraggedGroup(e, &LinkGroupView::DragMove);
    } else if (type == kDragTypeLinkItem) {
        InvalidateRect(e.Window, DragImageRect());
        mDragDropManager->SetDragImagePos(e.Point.x, e.Point.y);
        InvalidateRect(e.Window, DragImageRect());
        mIsContentDirty = true;
    }

    IElementView* hit = HitTest(e.Point.x, e.Point.y);
    if (hit == mHoverChild) {
        if (hit != nullptr)
            hit->DragOver(e);
    } else {
        if (mHoverChild != nullptr)
            mHoverChild->DragLeave(e);
        mHoverChild = hit;
        hit->DragEnter(e);
    }
    UpdateWindow(e.Window);
}

void PellavoView::EndDrag(const DragArgs& e)
{
    if (mDragDropManager == nullptr || !mDragDropManager->IsDragging())
        return;
    const std::string type = mDragDropManager->GetDataType();
    if (type == kDragTypeLinkGroup) {
        StepDraggedGroup(e, &LinkGroupView::EndDrag);
        UpdateWindow(e.Window);
    } else if (type == kDragTypeLinkItem) {
        InvalidateRect(e.Window, DragImageRect());
        auto* source = static_cast<LinkGroupView*>(mDragDropManager->GetData());
        const QString path = source->mDragLinkPath;
        IElementView* hit = HitTest(e.Point.x, e.Point.y);
        if (IsChild(hit)) {
            if (hit == source) {
                source->ReorderLink(source->mDragLinkIndex, e.Point);
            } else {
                // The source's file is removed only once the target holds its copy, so a
                // failed copy never loses the shortcut; a move is no deletion, so the file
                // goes for good, not to the Trash.
                auto* target = dynamic_cast<LinkGroupView*>(hit);
                bool added = false;
                if (target != nullptr) {
                    added = target->AddDroppedLink(path, e.Point);
                } else {
                    hit->DropLink(path, e.Point);
                }
                if (added)
                    source->RemoveLink(source->mDragLinkIndex, Model::LinkRemoval::ForGood);
            }
        }
        mIsContentDirty = true;
    }
}

void PellavoView::DropLink(QString path, TPoint point)
{
    SCOPE_TRACE("PellavoView::DropLink");
    IElementView* hit = HitTest(point.x, point.y);
    if (IsChild(hit))
        hit->DropLink(path, point);
}

void PellavoView::ShowContextMenu(int x, int y)
{
    SCOPE_TRACE("PellavoView::ShowContextMenu");
    IElementView* hit = HitTest(x, y);
    if (IsChild(hit))
        hit->ShowContextMenu(x, y);
    else if (mOnContextMenu)
        mOnContextMenu(this, {x, y});
}

} // namespace Pellavo::Views
