// How a group view paints: its frame through the panel's decorator, the background picture
// through the rounded shape, the hot cell, the drop mark, and each shortcut's icon and caption.

#include "views/LinkGroupView.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "toolkit/logging/ScopeTrace.h"
#include "toolkit/logging/StartupTimeline.h"
#include "views/IDragDropManager.h"
#include "views/PixelRatio.h"
#include "views/RoundedShape.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace Pellavo::Views {

namespace {

// The stock gray of the highlight border and the drop mark.
const QColor kGray(128, 128, 128);
const QColor kSmallCaption(50, 50, 50);
const QColor kLargeCaption(100, 100, 100);
constexpr int kDropMarkWidth = 6;
// Type-to-find: the keyboard's selection border, and how much of a non-matching shortcut
// still shows.
const QColor kSelection(51, 115, 204);
constexpr qreal kDimmedOpacity = 0.3;
// The group's name: dark on a light picture, light on a dark one, judged where it stands.
const QColor kTitleOnLight(40, 40, 40);
const QColor kTitleOnDark(245, 245, 245);
// The empty group's hint: muted, the colour of a disabled text on either.
const QColor kHintOnLight(0, 0, 0, 110);
const QColor kHintOnDark(255, 255, 255, 140);

/** Whether the picture is dark around that height (0..1 of its height): its middle column's
    mean lightness there. */
bool IsDarkAt(const QImage* picture, qreal height)
{
    if (picture == nullptr || picture->isNull())
        return false;
    const int y = std::clamp(static_cast<int>(height * picture->height()), 0,
                             picture->height() - 1);
    const QColor colour = picture->pixelColor(picture->width() / 2, y);
    // An unknown picture counts as light: what the panel's own seven are.
    return colour.alpha() > 127 && colour.lightnessF() < 0.5;
}

bool HasOnlyOpaquePixels(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QRegion LinkGroupView::GetOpaqueRegion() const
{
    if (mBackground == nullptr || mBackground->isNull())
        return {};
    if (mOpaqueCheckedKey != mBackground->cacheKey()) {
        mIsBackgroundOpaque = HasOnlyOpaquePixels(*mBackground);
        mOpaqueCheckedKey = mBackground->cacheKey();
    }
    if (!mIsBackgroundOpaque)
        return {};
    const TRect inner = GetInnerRect();
    if (inner == mOpaqueRegionInner)
        return mOpaqueRegion;
    // One pixel in from the rounded shape, whose antialiased edge lets the pixels below show
    // through, and without its corners: a cross of two rectangles.
    const TRect inside = InflateRect(inner, -1, -1);
    const int radius = (mCornerSize + 1) / 2;
    const TRect wide = InflateRect(inside, 0, -radius);
    const TRect tall = InflateRect(inside, -radius, 0);
    QRegion region;
    if (!wide.IsEmpty())
        region += ToQRect(wide);
    if (!tall.IsEmpty())
        region += ToQRect(tall);
    mOpaqueRegion = region;
    mOpaqueRegionInner = inner;
    return region;
}

void LinkGroupView::PaintOnDc(QPainter& dc, const TRect& clip)
{
    SCOPE_TRACE("LinkGroupView::PaintOnDc");
    if (!Intersects(clip, GetPaintRect()))
        return;
    // Taken before the rounded clip below: the root clips away what later groups cover, and
    // a cell outside what is left is neither painted nor has its icon fetched.
    const bool clipped = dc.hasClipping();
    const QRegion visible = clipped ? dc.clipRegion() : QRegion();
    const TRect inner = GetInnerRect();
    // How much of the rounded shape this repaint needs. Under a clip of many pieces (the
    // cells a keystroke changed) the rounded clip is the costliest step, and mostly needless:
    // away from its corners the shape is the inner rectangle, whose edges lie on whole
    // pixels, and clear of its edge it clips nothing. Either way the pixels are the same.
    Shape shape = Shape::Rounded;
    bool framed = true;
    const TRect interior = InflateRect(inner, -mCornerSize, -mCornerSize);
    if (clipped && !interior.IsEmpty()) {
        const QRegion here = visible.intersected(ToQRect(GetPaintRect()));
        const QRegion edge = QRegion(ToQRect(inner)).subtracted(ToQRect(interior));
        QRegion corners;
        for (const QRect& corner : CornerSquares(inner))
            corners += corner;
        // Pieces both in a corner and away from the corners (a keystroke's cells of a whole
        // group): each kind is painted apart, so that the rounded clip covers the corner
        // pieces alone. Each part lies inside the painter's clip: the same pixels.
        const QRegion inCorners = here.intersected(corners);
        if (!inCorners.isEmpty() && inCorners != here) {
            for (const QRegion& part : {here.subtracted(corners), inCorners}) {
                dc.save();
                dc.setClipRegion(part, Qt::ReplaceClip);
                PaintOnDc(dc, clip);
                dc.restore();
            }
            return;
        }
        if (!here.intersects(edge)) {
            shape = Shape::None;
            framed = !here.subtracted(ToQRect(interior)).isEmpty();
        } else if (!here.intersects(corners)) {
            shape = Shape::Rectangle;
        }
    }
    dc.save();
    if (!framed) {
        // Of the decoration only its white fill would show here, and only through a picture
        // that is not opaque.
        if (GetOpaqueRegion().isEmpty())
            dc.fillRect(ToQRect(interior), Qt::white);
    } else if (mOnDecorate)
        mOnDecorate(dc, inner);
    // Background, marks, icons and captions never show outside the rounded shape; the frame
    // drawn above lies outside it.
    PaintBackground(dc, inner, shape);
    // Cells kept clear of the corners are clipped by the rectangle alone, to the same pixels.
    const Shape contentShape =
        shape == Shape::Rounded && !ContentsReachCorners(inner) ? Shape::Rectangle : shape;
    ClipToShape(dc, inner, contentShape);
    PaintContents(dc, clip, clipped ? &visible : nullptr);
    PaintTitle(dc, clip);
    PaintEmptyHint(dc, clip);
    if (mHasKeyboardFocus) {
        if (contentShape != shape)
            ClipToShape(dc, inner, shape);
        PaintFocusFrame(dc, inner);
    }
    dc.restore();
}

void LinkGroupView::PaintTitle(QPainter& dc, const TRect& clip)
{
    const TRect area = GetTitleTextRect();
    if (mTitle.isEmpty() || area.IsEmpty() || !Intersects(clip, area))
        return;
    // Elided and laid out once per width and name: a repaint of the strip costs no measuring.
    const QFontMetrics metrics(mTitleFont, dc.device());
    if (mDrawnTitleWidth != area.Width()) {
        mDrawnTitle = metrics.elidedText(mTitle, Qt::ElideRight, area.Width());
        mDrawnTitleWidth = area.Width();
        mTitleText.setText(mDrawnTitle);
        mTitleText.setTextFormat(Qt::PlainText);
        mTitleText.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    const qint64 key = mBackground != nullptr ? mBackground->cacheKey() : 0;
    if (key != mTitleColourKey || !mTitleColour.isValid()) {
        mTitleColour = IsDarkAt(mBackground, 0.0) ? kTitleOnDark : kTitleOnLight;
        mTitleColourKey = key;
    }
    dc.save();
    dc.setFont(mTitleFont);
    dc.setPen(mTitleColour);
    dc.setClipRect(ToQRect(area), Qt::IntersectClip);
    // Centred on the line as drawText centres it.
    const int top = area.Top + (area.Height() - metrics.height()) / 2;
    dc.drawStaticText(QPoint(area.Left, top), mTitleText);
    dc.restore();
}

void LinkGroupView::PaintEmptyHint(QPainter& dc, const TRect& clip)
{
    if (mGroup == nullptr || GetLinkCount() != 0 || mEmptyHint == nullptr ||
        mEmptyHint->isEmpty())
        return;
    // The grid area, where the first shortcut will go.
    const TRect inner = GetInnerRect();
    const TRect area{inner.Left + 4, inner.Top + mHeaderHeight + mPaddingY / 2, inner.Right - 4,
                     inner.Bottom - mPaddingY / 2};
    if (area.IsEmpty() || !Intersects(clip, area))
        return;
    dc.save();
    dc.setFont(mCaptionFont);
    dc.setPen(IsDarkAt(mBackground, 0.5) ? kHintOnDark : kHintOnLight);
    // A narrow group breaks the hint into lines rather than cutting it.
    dc.drawText(ToQRect(area), Qt::AlignCenter | Qt::TextWordWrap, *mEmptyHint);
    dc.restore();
}

std::array<QRect, 4> LinkGroupView::CornerSquares(const TRect& inner) const
{
    const int size = mCornerSize;
    return {QRect(inner.Left, inner.Top, size, size),
            QRect(inner.Right - size, inner.Top, size, size),
            QRect(inner.Left, inner.Bottom - size, size, size),
            QRect(inner.Right - size, inner.Bottom - size, size, size)};
}

bool LinkGroupView::ContentsReachCorners(const TRect& inner) const
{
    const int n = GetLinkCount();
    if (n == 0)
        return false;
    // Every cell, with the drop mark that may stand left of it; the mark after a cell lies
    // inside the cell.
    QRect reach;
    for (int i = 0; i < n; ++i) {
        const TRect cell = GetCellRect(i);
        reach |= ToQRect(TRect{cell.Left - kDropMarkWidth, cell.Top, cell.Right, cell.Bottom});
    }
    for (const QRect& corner : CornerSquares(inner)) {
        if (reach.intersects(corner))
            return true;
    }
    return false;
}

void LinkGroupView::ClipToShape(QPainter& dc, const TRect& inner, Shape shape) const
{
    if (shape == Shape::Rounded) {
        // Under a clip only the edge near it counts: the shape cut to the clip, with room
        // for a corner's arc around it, has the same edge there (its own new corners lie
        // farther away than their arcs reach) and is laid out over far fewer lines.
        QRect around = ToQRect(inner);
        if (dc.hasClipping()) {
            const int margin = mCornerSize + 2;
            around &=
                dc.clipBoundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
        }
        dc.setClipPath(RoundedRectPath(FromQRect(around), mCornerSize), Qt::IntersectClip);
    } else if (shape == Shape::Rectangle)
        dc.setClipRect(ToQRect(inner), Qt::IntersectClip);
}

void LinkGroupView::PaintFocusFrame(QPainter& dc, const TRect& inner)
{
    // White over a dark line: seen on every background colour.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    const QRect outer = ToQRect(InflateRect(inner, -1, -1));
    dc.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    dc.drawRect(outer.adjusted(0, 0, -1, -1));
    dc.setPen(QPen(QColor(60, 60, 60), 1));
    dc.drawRect(outer.adjusted(2, 2, -3, -3));
    dc.restore();
}

void LinkGroupView::PaintBackground(QPainter& dc, const TRect& inner, Shape shape)
{
    if (mBackground == nullptr || mBackground->isNull() || inner.IsEmpty())
        return;
    // Stretched while it is drawn: only the pixels inside the repainted area are computed and
    // no stretched copy is kept, where a panel of many large groups would otherwise scale and
    // hold each group's whole picture before its first paint. An image drawn this way repeats
    // its edge pixels at the border, where a picture brush would blend in the opposite edge.
    // With antialiasing the rounded clip has soft edges at every pixel density.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture covers the inner rectangle alone: only the rounded shape needs a clip.
    if (shape == Shape::Rounded)
        ClipToShape(dc, inner, shape);
    // The clip keeps its soft edge. At a whole pixel ratio the picture's rectangle lies on
    // whole device pixels, where antialiasing changes nothing but how its spans are made.
    const qreal ratio = PixelRatioOf(dc);
    if (ratio == std::floor(ratio) && dc.transform().type() <= QTransform::TxTranslate)
        dc.setRenderHint(QPainter::Antialiasing, false);
    dc.drawImage(ToQRect(inner), *mBackground);
    dc.restore();
}

void LinkGroupView::IconPlace(int& offsetX, int& offsetY, int& size) const
{
    switch (mIconStyle) {
    case IconStyle::Small:
        size = 16;
        offsetX = (mCellHeight - 16) / 2;
        offsetY = (mCellHeight - 16) / 2;
        break;
    case IconStyle::LargeWithText:
        size = 32;
        offsetX = (mCellWidth - 32) / 2;
        offsetY = 14;
        break;
    case IconStyle::Large:
        size = 32;
        offsetX = (mCellWidth - 32) / 2;
        offsetY = (mCellHeight - 32) / 2;
        break;
    }
}

int LinkGroupView::CaptionLineHeight() const
{
    // One line of the caption font, with room for the glyphs' soft edges.
    return QFontMetrics(mCaptionFont).height() + 2;
}

void LinkGroupView::CellInkRects(int index, QRect& icon, QRect& caption) const
{
    icon = QRect();
    caption = QRect();
    const TRect cell = GetCellRect(index);
    if (cell.IsEmpty())
        return;
    int offsetX = 0;
    int offsetY = 0;
    int size = 32;
    IconPlace(offsetX, offsetY, size);
    icon = QRect(cell.Left + offsetX, cell.Top + offsetY, size, size);
    if (mIconStyle == IconStyle::Large)
        return;
    // The caption's rectangle as painted, narrowed to the text once its width is known; a
    // pixel more on each side for the glyphs' soft edges.
    const int inkWidth = static_cast<std::size_t>(index) < mCache.size()
                             ? mCache[static_cast<std::size_t>(index)].captionInkWidth
                             : -1;
    TRect text =
        mIconStyle == IconStyle::Small
            ? TRect{cell.Left + 3 * offsetX + 16, cell.Top + offsetY + 2, cell.Right, cell.Bottom}
            : TRect{cell.Left + 8, cell.Top + 48, cell.Right - 8, cell.Bottom};
    const bool oneLine =
        static_cast<std::size_t>(index) < mCache.size() &&
        !mCache[static_cast<std::size_t>(index)].caption.contains(QLatin1Char('\n'));
    if (mIconStyle == IconStyle::LargeWithText && oneLine)
        text.Bottom = std::min(text.Bottom, text.Top + CaptionLineHeight());
    if (inkWidth >= 0 && inkWidth + 2 < text.Width()) {
        if (mIconStyle == IconStyle::Small)
            text.Right = text.Left + inkWidth + 1;
        else
            text = InflateRect(text, -(text.Width() - inkWidth) / 2 + 1, 0);
        text.Left -= 1;
    }
    caption = ToQRect(text);
}

QRegion LinkGroupView::GetCellInk(int index) const
{
    QRect icon;
    QRect caption;
    CellInkRects(index, icon, caption);
    QRegion ink(icon);
    if (!caption.isEmpty())
        ink += caption;
    return ink;
}

QRect LinkGroupView::GetCellInkBounds(int index) const
{
    QRect icon;
    QRect caption;
    CellInkRects(index, icon, caption);
    return caption.isEmpty() ? icon : icon | caption;
}

const QPixmap& LinkGroupView::IconPixmap(int index, qreal ratio)
{
    if (ratio != mCacheRatio) {
        for (CachedItem& cached : mCache)
            cached.hasIcon = false;
        mCacheRatio = ratio;
    }
    CachedItem& cached = mCache[static_cast<std::size_t>(index)];
    if (!cached.hasIcon) {
        const int size = mIconStyle == IconStyle::Small ? 16 : 32;
        auto& timeline = Corvex::Common::Logging::StartupTimeline::Run();
        const bool timed = timeline.IsOpen();
        const auto started =
            timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        // Drawn at the device's size, so a 2x screen gets a sharp 64-pixel image.
        cached.icon = mGroup->Item(index)->GetIconPixmap(size, ratio);
        cached.hasIcon = true;
        if (timed)
            timeline.Add("icons", std::chrono::steady_clock::now() - started);
    }
    return cached.icon;
}

QString LinkGroupView::FitCaption(const QString& name, int width, const QFontMetrics& metrics,
                                  int& inkWidth)
{
    // Most names fit: one measure answers what eliding would, without laying the text out
    // twice more. A mnemonic, a line break or a length variant (\x9c) changes the measure
    // and takes the long way.
    const int available = qMax(0, width);
    const bool plain = !name.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('\n')) &&
                       !name.contains(QLatin1Char('\x9c'));
    if (plain) {
        const qreal advance = QFontMetricsF(metrics).horizontalAdvance(name);
        if (advance <= available) {
            inkWidth = qRound(advance);
            return name;
        }
    }
    const QString caption =
        metrics.elidedText(name, Qt::ElideRight, available, Qt::TextShowMnemonic);
    inkWidth = metrics.horizontalAdvance(caption);
    return caption;
}

const QString& LinkGroupView::ElidedCaption(int index, const QString& name, int width,
                                            const QFontMetrics& metrics)
{
    CachedItem& cached = mCache[static_cast<std::size_t>(index)];
    if (cached.captionWidth != width || cached.captionSource != name) {
        cached.caption = FitCaption(name, width, metrics, cached.captionInkWidth);
        cached.captionWidth = width;
        cached.captionSource = name;
    }
    return cached.caption;
}

void LinkGroupView::PaintContents(QPainter& dc, const TRect& clip, const QRegion* visible)
{
    SCOPE_TRACE("LinkGroupView::PaintContents");
    if (mGroup == nullptr)
        return;
    const bool leftDown = mIsLeftButtonDown && mIsLeftButtonDown();
    const int n = std::min(GetLinkCount(), mGroup->Count());
    if (mCache.size() != mCells.size())
        mCache.assign(mCells.size(), CachedItem{});
    const TRect inner = GetInnerRect();
    const qreal ratio = PixelRatioOf(dc);

    bool dropMarkWanted = false;
    if (leftDown && mDragDropManager != nullptr && mDragDropManager->IsDragging()) {
        const std::string type = mDragDropManager->GetDataType();
        dropMarkWanted = type == kDragTypeLinkItem || type == kDragTypeExternal;
    }

    int offsetX = 0;
    int offsetY = 0;
    int iconSize = 32;
    IconPlace(offsetX, offsetY, iconSize);

    dc.setFont(mCaptionFont);
    const QFontMetrics metrics(mCaptionFont, dc.device());
    dc.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool finding = IsFinding();
    const qreal opacity = dc.opacity();
    // Most cells of a repaint in pieces miss them all: the bounds answer that at once.
    const QRect visibleBounds = visible != nullptr ? visible->boundingRect() : QRect();

    for (int i = 0; i < n; ++i) {
        const TRect& relative = mCells[static_cast<std::size_t>(i)];
        const int x = inner.Left + mPaddingX + relative.Left;
        const int y = inner.Top + mHeaderHeight + mPaddingY + relative.Top;
        TRect cell{x, y, x + mCellWidth, y + mCellHeight};
        // A cell outside the repainted area (its drop mark included) costs one test.
        const TRect reach{cell.Left - kDropMarkWidth, cell.Top, cell.Right, cell.Bottom};
        if (!Intersects(clip, reach) ||
            (visible != nullptr &&
             (!visibleBounds.intersects(ToQRect(reach)) || !visible->intersects(ToQRect(reach)))))
            continue;

        if (!leftDown && mSelectedIndex == i) {
            dc.fillRect(ToQRect(cell), kSelection);
            cell = InflateRect(cell, -2, -2);
            dc.fillRect(ToQRect(cell), Qt::white);
        } else if (!leftDown && mHotIndex == i) {
            dc.fillRect(ToQRect(cell), kGray);
            cell = InflateRect(cell, -2, -2);
            dc.fillRect(ToQRect(cell), Qt::white);
        } else if (dropMarkWanted && (mHotIndex == i || (i == n - 1 && mHotIndex == n))) {
            const int edge = mInsertAfter == 0 ? x : x + mCellWidth;
            dc.fillRect(ToQRect(TRect{edge - kDropMarkWidth, y, edge, y + mCellHeight}), kGray);
        }

        // A shortcut that does not match the query shows faintly.
        const bool dimmed = finding && !IsMatch(i);
        if (dimmed)
            dc.setOpacity(opacity * kDimmedOpacity);

        // The icon comes first: fetching it also gives the item its display name.
        const QPixmap& icon = IconPixmap(i, ratio);
        if (!icon.isNull())
            dc.drawPixmap(QRect(x + offsetX, y + offsetY, iconSize, iconSize), icon);

        const QString& name = mGroup->Item(i)->mName;
        if (mIconStyle == IconStyle::Small) {
            const TRect text{x + 3 * offsetX + 16, y + offsetY + 2, cell.Right, cell.Bottom};
            dc.setPen(kSmallCaption);
            dc.drawText(ToQRect(text), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                        ElidedCaption(i, name, text.Width(), metrics));
        } else if (mIconStyle == IconStyle::LargeWithText) {
            const TRect text{cell.Left + 8, cell.Top + 48, cell.Right - 8, cell.Bottom};
            dc.setPen(kLargeCaption);
            dc.drawText(ToQRect(text), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
                        ElidedCaption(i, name, text.Width(), metrics));
        }
        if (dimmed)
            dc.setOpacity(opacity);
    }
}

} // namespace Pellavo::Views
