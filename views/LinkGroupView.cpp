// A group view's layout, hit-testing and input: cells, drop positions, moving and resizing
// the group, shortcut drags and drops. Its painting lives in LinkGroupViewPaint.cpp.

#include "views/LinkGroupView.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/LinkMatcher.h"
#include "toolkit/logging/ScopeTrace.h"
#include "views/IDragDropManager.h"
#include "views/PanelPictures.h"
#include "views/RoundedShape.h"
#include "views/WindowRepaint.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegion>

#include <algorithm>

namespace Pellavo::Views {

namespace {

// Height of the reflection strip below the frame, which the paint area always includes.
constexpr int kReflectionHeight = 56;
// The move strip at the top and the resize grip at the bottom-right corner.
constexpr int kMoveStripHeight = 30;
constexpr int kResizeGripSize = 20;
constexpr int kSnap = 8;
// Stored positions and column counts are used only up to this many pixels: settings.txt may
// hold anything, and nothing beyond it fits on a screen, while the layout's sums stay far
// from the integer limits.
constexpr int kMaxCoordinate = 1000000;

bool IsLeftButtonHeld()
{
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

} // namespace

LinkGroupView::LinkGroupView() : mIsLeftButtonDown(IsLeftButtonHeld)
{
    mCaptionFont.setFamily(QStringLiteral("Verdana"));
    mCaptionFont.setPixelSize(11);
    // Captions are set as plain text output sets them: glyph after glyph, without the
    // font's optional ligatures and contextual forms. Scripts that need shaping to be
    // legible (Arabic, the Indic scripts) are still shaped.
    mCaptionFont.setStyleStrategy(QFont::PreferNoShaping);
    mTitleFont = mCaptionFont;
    mTitleFont.setBold(true);
}

LinkGroupView::~LinkGroupView() = default;

std::string LinkGroupView::GetTypePath() const
{
    return "IElementView/LinkGroupView";
}

void LinkGroupView::ReloadFromModel()
{
    if (mGroup == nullptr) {
        mCells.clear();
        mCellsLaidOutFor.fill(-1);
        mCache.clear();
        mMatches.clear();
        mSelectedIndex = -1;
        return;
    }
    const Model::LinkGroupSettings& settings = mGroup->mSettings;
    if (!settings.IsLarge) {
        mIconStyle = IconStyle::Small;
        mCellWidth = 120;
        mCellHeight = 24;
    } else if (settings.IsTitleVisible) {
        mIconStyle = IconStyle::LargeWithText;
        mCellWidth = 70;
        mCellHeight = 80;
    } else {
        mIconStyle = IconStyle::Large;
        mCellWidth = 60;
        mCellHeight = 48;
    }
    // A count of 0 or less stays as it is (it means five columns); a larger one is used only
    // as far as its width fits within the coordinate range.
    mColumns = std::min(settings.Column, kMaxCoordinate / mCellWidth);
    // Right and bottom follow at the next GetPreferredRect and SetRect.
    mRect.Left = std::clamp(settings.X, -kMaxCoordinate, kMaxCoordinate);
    mRect.Top = std::clamp(settings.Y, -kMaxCoordinate, kMaxCoordinate);
    if (mPictures != nullptr)
        mBackground = &mPictures->GroupBackground(settings.BackgroundIndex);
    UpdateTitle();
    mCells.assign(static_cast<std::size_t>(mGroup->Count()), TRect{});
    mCellsLaidOutFor.fill(-1);
    mCache.assign(mCells.size(), CachedItem{});
    mMatches.clear();
    if (mSelectedIndex >= GetLinkCount())
        mSelectedIndex = -1;
}

void LinkGroupView::UpdateTitle()
{
    const QString title = mGroup != nullptr ? mGroup->Title() : QString();
    if (title == mTitle && mDrawnTitleWidth >= 0)
        return;
    mTitle = title;
    mTitleHaystack = Model::LinkMatcher::Haystack({title});
    mDrawnTitle.clear();
    mDrawnTitleWidth = -1;
    // Every shortcut's answer to the query may change with the name.
    mMatches.clear();
}

void LinkGroupView::ApplySettings(Model::SettingsChange change)
{
    if (mGroup == nullptr)
        return;
    const Model::LinkGroupSettings& settings = mGroup->mSettings;
    switch (change) {
    case Model::SettingsChange::Title:
        UpdateTitle();
        Invalidate();
        if (mOnRenamed)
            mOnRenamed(this);
        return;
    case Model::SettingsChange::Background:
        if (mPictures != nullptr)
            mBackground = &mPictures->GroupBackground(settings.BackgroundIndex);
        Invalidate();
        return;
    case Model::SettingsChange::Place:
        // The view's own move saved where it stands already.
        if (settings.X == mRect.Left && settings.Y == mRect.Top)
            return;
        break;
    case Model::SettingsChange::Columns:
        if (settings.Column == mColumns)
            return;
        break;
    case Model::SettingsChange::IconStyle:
        break;
    }
    Refresh();
}

TRect LinkGroupView::GetTitleStripRect() const
{
    return {mRect.Left, mRect.Top, mRect.Right, std::min(mRect.Bottom, mRect.Top + kMoveStripHeight)};
}

TRect LinkGroupView::GetTitleTextRect() const
{
    // Above the first row and in line with the cells: no shortcut moves for a name.
    const TRect inner = GetInnerRect();
    return {inner.Left + mPaddingX, inner.Top + 2, inner.Right - mPaddingX,
            inner.Top + mPaddingY + mHeaderHeight - 1};
}

TRect LinkGroupView::GetInnerRect() const
{
    return {mRect.Left + mFrameMargin, mRect.Top + mFrameMargin + mFrameExtraY,
            mRect.Right - mFrameMargin, mRect.Bottom - mFrameMargin - mFrameExtraY};
}

TPoint LinkGroupView::GetGridOrigin() const
{
    const TRect inner = GetInnerRect();
    return {inner.Left + mPaddingX, inner.Top + mPaddingY + mHeaderHeight};
}

TRect LinkGroupView::GetCellRect(int index) const
{
    if (index < 0 || index >= GetLinkCount())
        return {};
    const TPoint origin = GetGridOrigin();
    return OffsetRect(mCells[static_cast<std::size_t>(index)], origin.x, origin.y);
}

bool LinkGroupView::IsFinding() const
{
    return mMatcher != nullptr && !mMatcher->IsEmpty();
}

bool LinkGroupView::IsMatch(int index)
{
    if (!IsFinding())
        return true;
    if (index < 0 || index >= GetLinkCount())
        return false;
    if (mMatches.size() != mCells.size() || mMatchesGeneration != mMatcher->Generation())
        UpdateMatches();
    return mMatches[static_cast<std::size_t>(index)];
}

bool LinkGroupView::IsOwnMatch(int index) const
{
    if (!IsFinding())
        return true;
    if (mGroup == nullptr || index < 0 || index >= std::min(GetLinkCount(), mGroup->Count()))
        return false;
    return mMatcher->Matches(mGroup->Item(index)->SearchText());
}

std::vector<int> LinkGroupView::UpdateMatches()
{
    const int n = GetLinkCount();
    // Cells never matched are painted lit, as they are without a query.
    std::vector<bool> old = std::move(mMatches);
    const bool wasFinding = old.size() == static_cast<std::size_t>(n);
    if (!wasFinding)
        old.assign(static_cast<std::size_t>(n), true);
    mMatches.assign(static_cast<std::size_t>(n), true);
    const bool finding = IsFinding();
    // Answers to the query just before this one: typing on can only turn matches off, taking
    // back only turn them on, so the others need no comparing.
    using Change = Model::LinkMatcher::Change;
    const bool follows = mMatcher != nullptr && wasFinding &&
                         mMatchesGeneration + 1 == mMatcher->Generation() &&
                         old.size() == static_cast<std::size_t>(n);
    const Change change = follows ? mMatcher->LastChange() : Change::Other;
    if (mMatcher != nullptr)
        mMatchesGeneration = mMatcher->Generation();
    // A query that the group's name answers alone lights every shortcut of the group.
    const bool titleMatches =
        finding && !mTitleHaystack.isEmpty() && mMatcher->Matches(mTitleHaystack);
    std::vector<int> changed;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if ((change == Change::Narrower && !old[k]) || (change == Change::Wider && old[k]))
            mMatches[k] = old[k];
        else if (titleMatches)
            mMatches[k] = true;
        else if (finding && mGroup != nullptr && i < mGroup->Count())
            mMatches[k] = mMatcher->Matches(mGroup->Item(i)->SearchText(), mTitleHaystack);
        else if (finding)
            mMatches[k] = false;
        if (mMatches[k] != old[k])
            changed.push_back(i);
    }
    return changed;
}

void LinkGroupView::GetGridSize(int& columns, int& rows) const
{
    columns = (GetInnerRect().Width() - 2 * mPaddingX) / mCellWidth;
    if (columns <= 0)
        columns = 1;
    const int n = GetLinkCount();
    rows = n / columns + (n % columns != 0 ? 1 : 0);
    if (rows < 1)
        rows = 1;
}

void LinkGroupView::LayoutItems()
{
    int columns = 0;
    int rows = 0;
    GetGridSize(columns, rows);
    const int n = GetLinkCount();
    // The cells follow from these alone (the rows from the columns and the count).
    const std::array<int, 4> layout{columns, n, mCellWidth, mCellHeight};
    if (layout == mCellsLaidOutFor)
        return;
    mCellsLaidOutFor = layout;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= n)
                return;
            mCells[static_cast<std::size_t>(index)] = {column * mCellWidth, row * mCellHeight,
                                                       (column + 1) * mCellWidth,
                                                       (row + 1) * mCellHeight};
        }
    }
}

TRect LinkGroupView::GetRectForGrid(int columns, int rows) const
{
    TRect inner = GetInnerRect();
    inner.Right = inner.Left + columns * mCellWidth + 2 * mPaddingX;
    inner.Bottom = inner.Top + rows * mCellHeight + mHeaderHeight + 2 * mPaddingY;
    return InflateRect(inner, mFrameMargin, mFrameMargin + mFrameExtraY);
}

TRect LinkGroupView::GetPreferredRect() const
{
    const int columns = mColumns > 0 ? mColumns : 5;
    const int n = GetLinkCount();
    int rows = n / columns + (n % columns != 0 ? 1 : 0);
    if (rows < 1)
        rows = 1;
    return GetRectForGrid(columns, rows);
}

void LinkGroupView::SetRect(const TRect& rect)
{
    ElementViewBase::SetRect(rect);
    // In memory only; the file is written when a move, a resize or a menu command saves.
    if (mGroup != nullptr) {
        mGroup->mSettings.X = rect.Left;
        mGroup->mSettings.Y = rect.Top;
    }
}

TRect LinkGroupView::GetPaintRect() const
{
    TRect r = mRect;
    r.Bottom += kReflectionHeight;
    return r;
}

bool LinkGroupView::GetClipRegion(QRegion& region) const
{
    const TRect inner = GetInnerRect();
    const QRegion rounded = RoundedRectRegion(inner, mCornerSize);
    const QRegion strip(
        ToQRect(TRect{inner.Left + 5, inner.Bottom - 1, inner.Right - 5, inner.Bottom + 2}));
    region = rounded.united(strip);
    return true;
}

int LinkGroupView::GetLinkIndexByPos(TPoint point, int& insertAfter) const
{
    SCOPE_TRACE("LinkGroupView::GetLinkIndexByPos");
    const TPoint origin = GetGridOrigin();
    const int n = GetLinkCount();
    for (int i = 0; i < n; ++i) {
        const TRect cell = OffsetRect(mCells[static_cast<std::size_t>(i)], origin.x, origin.y);
        if (PtInRect(cell, point)) {
            insertAfter = point.x - cell.Left >= mCellWidth / 2 ? 1 : 0;
            return i;
        }
    }
    if (PtInRect(GetInnerRect(), point)) {
        insertAfter = 1;
        return n;
    }
    return -1;
}

int LinkGroupView::GetDropPosition(TPoint point) const
{
    int flag = 0;
    const int index = GetLinkIndexByPos(point, flag);
    // On the frame, and on the grid area after the last shortcut, a drop goes to the end.
    if (index < 0)
        return GetLinkCount();
    return std::min(index + flag, GetLinkCount());
}

void LinkGroupView::Invalidate()
{
    if (mOnInvalidate)
        mOnInvalidate(this, false);
}

void LinkGroupView::RelayoutFromModel()
{
    ReloadFromModel();
    SetRect(GetPreferredRect());
    LayoutItems();
    if (mOnItemsReloaded)
        mOnItemsReloaded(this);
}

void LinkGroupView::MouseEnter(const MouseArgs& e)
{
    // The pointer may come over the group right on a shortcut, without a move over the frame
    // first (a quick hand, a panel that slides under a resting pointer): it is a move onto
    // that shortcut, tip included, or the tip would wait for the next shortcut.
    mHotIndex = -2;
    MouseMove(e);
}

void LinkGroupView::MouseMove(const MouseArgs& e)
{
    const int index = GetLinkIndexByPos(e.Point, mInsertAfter);
    const int n = GetLinkCount();
    if (index != mHotIndex) {
        InvalidateRect(e.Window, mRect);
        if (index >= 0 && index < n && mGroup != nullptr && index < mGroup->Count()) {
            Model::LinkItemModel* item = mGroup->Item(index);
            if (item->mIsShowingToolTip) {
                if (mOnShowToolTip) {
                    const TPoint at{GetGridOrigin().x +
                                        mCells[static_cast<std::size_t>(index)].Left,
                                    mRect.Top - 35};
                    mOnShowToolTip(this, item->mName, at);
                }
            } else if (mOnHideToolTip) {
                mOnHideToolTip();
            }
        }
    }
    mHotIndex = index;
}

void LinkGroupView::MouseLeave(const MouseArgs& e)
{
    mHotIndex = -2;
    InvalidateRect(e.Window, mRect);
    if (mOnHideToolTip)
        mOnHideToolTip();
}

void LinkGroupView::Click(const MouseArgs& /*e*/)
{
    // The hot index of the last pointer move decides, not the click's point.
    if (mGroup != nullptr && mHotIndex >= 0 && mHotIndex < GetLinkCount() &&
        mHotIndex < mGroup->Count())
        mGroup->Item(mHotIndex)->Launch();
}

void LinkGroupView::ShowContextMenu(int x, int y)
{
    int flag = 0;
    const int index = GetLinkIndexByPos({x, y}, flag);
    if (index >= 0 && index < GetLinkCount()) {
        if (mOnLinkItemContextMenu)
            mOnLinkItemContextMenu(this, index, {x, y});
    } else if (mOnLinkGroupContextMenu) {
        mOnLinkGroupContextMenu(this, {x, y});
    }
}

void LinkGroupView::DragEnter(const DragArgs& e)
{
    mHotIndex = GetLinkIndexByPos(e.Point, mInsertAfter);
    InvalidateRect(e.Window, mRect);
}

void LinkGroupView::DragOver(const DragArgs& e)
{
    mHotIndex = GetLinkIndexByPos(e.Point, mInsertAfter);
    InvalidateRect(e.Window, mRect);
}

void LinkGroupView::DragLeave(const DragArgs& e)
{
    mHotIndex = -2;
    InvalidateRect(e.Window, mRect);
}

void LinkGroupView::BeginDrag(const DragArgs& e)
{
    mDragStartRect = mRect;
    mDragStartPoint = e.Point;
    if (e.Point.y - mRect.Top < kMoveStripHeight)
        mDragMode = 1;
    else if (mRect.Bottom - e.Point.y < kResizeGripSize &&
             mRect.Right - e.Point.x < kResizeGripSize)
        mDragMode = 2;
    else
        mDragMode = 0;

    if (mDragMode != 0) {
        if (mDragDropManager != nullptr) {
            mDragDropManager->SetData(static_cast<void*>(this));
            mDragDropManager->SetDataType(kDragTypeLinkGroup);
        }
        return;
    }

    // A shortcut drag; one that starts on no shortcut does nothing at all.
    int flag = 0;
    const int index = GetLinkIndexByPos(e.Point, flag);
    if (index < 0 || index >= GetLinkCount() || mGroup == nullptr || index >= mGroup->Count())
        return;
    if (mDragDropManager != nullptr) {
        mDragDropManager->SetData(static_cast<void*>(this));
        mDragDropManager->SetDataType(kDragTypeLinkItem);
        mDragDropManager->SetDragImageSize(32, 32);
        mDragDropManager->SetDragImagePos(e.Point.x, e.Point.y);
    }
    Model::LinkItemModel* item = mGroup->Item(index);
    mDragLinkIndex = index;
    mDragIcon = item->GetLargeIcon();
    mDragLinkPath = item->mPath;
}

void LinkGroupView::DragMove(const DragArgs& e)
{
    if (mDragMode == 0)
        return;
    const int dx = e.Point.x - mDragStartPoint.x;
    const int dy = e.Point.y - mDragStartPoint.y;
    TRect r = mDragStartRect;
    if (mDragMode == 1) {
        r = OffsetRect(r, dx, dy);
        // The remainder keeps the dividend's sign, so the corner snaps toward zero.
        r = OffsetRect(r, -(r.Left % kSnap), -(r.Top % kSnap));
    } else if (mDragMode == 2) {
        r.Right += dx;
        r.Bottom += dy;
        r.Right -= r.Right % kSnap;
        r.Bottom -= r.Bottom % kSnap;
        mIsContentDirty = true;
        LayoutItems();
    }
    SetRect(r);
}

void LinkGroupView::EndDrag(const DragArgs& /*e*/)
{
    if (mDragDropManager != nullptr)
        mDragDropManager->SetData(nullptr);
    if (mDragMode == 2) {
        int columns = 0;
        int rows = 0;
        GetGridSize(columns, rows);
        mColumns = columns;
        mRows = rows;
        mIsContentDirty = true;
        SetRect(GetRectForGrid(columns, rows));
        LayoutItems();
    }
    if (mGroup == nullptr)
        return;
    if (mDragMode == 1)
        mGroup->MoveTo(mRect.Left, mRect.Top);
    else if (mDragMode == 2)
        mGroup->SetColumns(mColumns);
}

void LinkGroupView::Refresh()
{
    Invalidate();
    RelayoutFromModel();
    Invalidate();
}

void LinkGroupView::RemoveLink(int index, Model::LinkRemoval removal)
{
    Invalidate();
    if (mGroup != nullptr && index >= 0 && index < mGroup->Count())
        mGroup->RemoveLink(index, removal);
    RelayoutFromModel();
    Invalidate();
}

bool LinkGroupView::AddDroppedLink(const QString& path, TPoint point)
{
    bool added = false;
    if (mGroup != nullptr) {
        const int position = GetDropPosition(point);
        const Model::LinkItemModel* item = mGroup->AddLinkFile(path, position);
        added = item != nullptr && QFileInfo::exists(item->mPath);
    }
    RelayoutFromModel();
    Invalidate();
    return added;
}

void LinkGroupView::DropLink(QString path, TPoint point)
{
    AddDroppedLink(path, point);
}

void LinkGroupView::ReorderLink(int from, TPoint point)
{
    if (mGroup != nullptr && from >= 0 && from < mGroup->Count())
        mGroup->MoveLink(from, GetDropPosition(point));
    RelayoutFromModel();
    Invalidate();
}

} // namespace Pellavo::Views
