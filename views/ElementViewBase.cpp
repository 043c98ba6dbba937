/*
 * Gives elements their shared behaviour: the bounds serve as rect, paint area and preferred rect,
 * the hit test checks the bounds, input reactions do nothing, and painting is handled here. Paint
 * either calls PaintOnDc directly or, when mIsBuffered is set, redraws into an off-screen image
 * only after SetRect grew the bounds or mIsContentDirty was set. It then copies that image onto
 * the target, under the clip region if there is one.
 */
#include "views/ElementViewBase.h"

#include "views/PixelRatio.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

namespace Pellavo::Views {

TRect ElementViewBase::GetRect() const
{
    return mRect;
}

TRect ElementViewBase::GetPaintRect() const
{
    return mRect;
}

bool ElementViewBase::GetClipRegion(QRegion& /*region*/) const
{
    return false;
}

QRegion ElementViewBase::GetOpaqueRegion() const
{
    return {};
}

TRect ElementViewBase::GetPreferredRect() const
{
    return mRect;
}

void ElementViewBase::SetRect(const TRect& rect)
{
    // Read before mRect is replaced, for the growth test: going from 100 by 40 to 120 by 40 marks
    // a buffered element's image stale, while going from 100 by 40 to 80 by 40 keeps it.
    const int oldWidth = mRect.Width();
    const int oldHeight = mRect.Height();
    mRect = rect;
    // A buffer that only shrinks or moves is kept.
    if (mIsBuffered && (rect.Width() > oldWidth || rect.Height() > oldHeight))
        mIsBufferStale = true;
}

IElementView* ElementViewBase::HitTest(int x, int y)
{
    return PtInRect(mRect, {x, y}) ? this : nullptr;
}

void ElementViewBase::Click(const MouseArgs& /*e*/) {}
void ElementViewBase::MouseMove(const MouseArgs& /*e*/) {}
void ElementViewBase::MouseEnter(const MouseArgs& /*e*/) {}
void ElementViewBase::MouseLeave(const MouseArgs& /*e*/) {}
void ElementViewBase::DragOver(const DragArgs& /*e*/) {}
void ElementViewBase::DragEnter(const DragArgs& /*e*/) {}
void ElementViewBase::DragLeave(const DragArgs& /*e*/) {}
void ElementViewBase::LayoutItems() {}

void ElementViewBase::SetDragDropManager(IDragDropManager* manager)
{
    mDragDropManager = manager;
}

std::string ElementViewBase::GetTypePath() const
{
    return "ElementViewBase";
}

void ElementViewBase::PaintOnDc(QPainter& /*dc*/, const TRect& /*clip*/) {}

void ElementViewBase::Paint(QPainter& dc, const TRect& clip)
{
    if (!mIsBuffered) {
        PaintOnDc(dc, clip);
        return;
    }

    if (mIsContentDirty || mIsBufferStale) {
        const qreal ratio = PixelRatioOf(dc);
        if (mIsBufferStale) {
            // Sized like the bounds, at the target's pixel ratio so the copy stays sharp.
            mBufferBitmap = QImage(qMax(0, qRound(mRect.Width() * ratio)),
                                   qMax(0, qRound(mRect.Height() * ratio)),
                                   QImage::Format_ARGB32_Premultiplied);
            // For example, bounds of 100 by 40 at ratio 2 make a 200 by 80 image that draws back
            // over 100 by 40 units.
            mBufferBitmap.setDevicePixelRatio(ratio);
            mIsBufferStale = false;
        }
        if (!mBufferBitmap.isNull()) {
            mBufferBitmap.fill(Qt::transparent);
            QPainter buffer(&mBufferBitmap);
            buffer.setFont(dc.font());
            // The element draws in panel coordinates; the bounds' corner lands on (0, 0).
            buffer.translate(-mRect.Left, -mRect.Top);
            PaintOnDc(buffer, clip);
        }
        // Cleared even when the image is null, so nothing is painted until SetRect grows the
        // bounds.
        mIsContentDirty = false;
    }

    QRegion region;
    const bool clipped = GetClipRegion(region);
    // Saved and restored so that the clip set below does not carry over to later elements painted
    // on dc.
    dc.save();
    if (clipped)
        dc.setClipRegion(region, Qt::IntersectClip);
    if (!mBufferBitmap.isNull())
        dc.drawImage(QPoint(mRect.Left, mRect.Top), mBufferBitmap);
    dc.restore();
}

} // namespace Pellavo::Views
