#pragma once

// One group of shortcuts drawn as a framed, rounded panel with a grid of cells, one cell per
// shortcut. The top strip moves the group, the bottom-right corner resizes it, a press
// anywhere else drags a shortcut.

#include "model/LinkRemoval.h"
#include "toolkit/lang/CallableSlot.h"
#include "views/ElementViewBase.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace Pellavo::Model {
class LinkGroupModel;
class LinkMatcher;
enum class SettingsChange;
} // namespace Pellavo::Model

namespace Pellavo::Views {

class PanelPictures;

class LinkGroupView : public ElementViewBase
{
public:
    /** How the shortcuts are shown, from the group's IsLarge and IsTitleVisible. */
    enum class IconStyle
    {
        Small,         // 16-pixel icon, caption to its right, 120 x 24 cells
        LargeWithText, // 32-pixel icon, caption below it, 70 x 80 cells
        Large,         // 32-pixel icon, no caption, 60 x 48 cells
    };

    LinkGroupView();
    ~LinkGroupView() override;

    // Operations of the element interface.
    void LayoutItems() override;
    TRect GetPaintRect() const override;
    bool GetClipRegion(QRegion& region) const override;
    /** Inside the inner rounded rectangle, clear of its soft edge and corners, when the
        background picture is opaque; empty otherwise (the frame and reflection are
        translucent). */
    QRegion GetOpaqueRegion() const override;
    TRect GetPreferredRect() const override;
    void SetRect(const TRect& rect) override;
    void Click(const MouseArgs& e) override;
    void MouseMove(const MouseArgs& e) override;
    void MouseEnter(const MouseArgs& e) override;
    void MouseLeave(const MouseArgs& e) override;
    void DragOver(const DragArgs& e) override;
    void DragEnter(const DragArgs& e) override;
    void DragLeave(const DragArgs& e) override;
    std::string GetTypePath() const override;
    void PaintOnDc(QPainter& dc, const TRect& clip) override;
    void DropLink(QString path, TPoint point) override;
    void ShowContextMenu(int x, int y) override;
    void BeginDrag(const DragArgs& e) override;
    void DragMove(const DragArgs& e) override;
    void EndDrag(const DragArgs& e) override;

    /** Takes position, icon style, column count, background, name and shortcut count from
        the group: the one place the view reads the group's settings. */
    void ReloadFromModel();
    /** Shows a change of the group's settings (LinkGroupModel::mOnSettingsChanged): a new
        name or background repaints, the rest reloads unless the view already shows it. */
    void ApplySettings(Model::SettingsChange change);
    /** The top strip that moves the group, where its name is shown. */
    TRect GetTitleStripRect() const;
    /** Where the name is drawn: the strip inside the frame, above the first row. */
    TRect GetTitleTextRect() const;
    /** The name as drawn: elided to the strip; empty when unnamed. */
    const QString& DrawnTitle() const { return mDrawnTitle; }
    /** The bounds inset by 5 pixels left and right and 7 at the top and bottom. */
    TRect GetInnerRect() const;
    /** Columns that fit the current width (at least 1) and the rows the shortcuts need. */
    void GetGridSize(int& columns, int& rows) const;
    /** The bounds, from the current top-left corner, that fit a grid of that size. */
    TRect GetRectForGrid(int columns, int rows) const;
    /** The shortcut under the point (0..n-1), n inside the grid area on no shortcut, -1
        elsewhere. insertAfter says whether a drop there goes after the shortcut. */
    int GetLinkIndexByPos(TPoint point, int& insertAfter) const;
    /** Reloads from the group and repaints the old and the new area. */
    void Refresh();
    /** Deletes shortcut index from the group (its file included: into the Trash, or for good
        when it moved to another group) and relayouts. */
    void RemoveLink(int index, Model::LinkRemoval removal = Model::LinkRemoval::ToTrash);
    /** Moves shortcut from to the drop position of the point. */
    void ReorderLink(int from, TPoint point);
    /** DropLink that tells whether the group now holds the copy of the dropped file. */
    bool AddDroppedLink(const QString& path, TPoint point);
    /** Where a drop at the point goes: before or after the shortcut under it, or the end. */
    int GetDropPosition(TPoint point) const;
    /** The grid origin: the top-left corner of cell 0 on screen. */
    TPoint GetGridOrigin() const;
    /** Cell index on screen. */
    TRect GetCellRect(int index) const;
    /** Where a query's dimming changes pixels of cell index: its icon and its caption (the
        whole caption rectangle until the caption was painted once). */
    QRegion GetCellInk(int index) const;
    /** The bounding rectangle of GetCellInk(index), without making the region. */
    QRect GetCellInkBounds(int index) const;
    IconStyle GetIconStyle() const { return mIconStyle; }
    int GetLinkCount() const { return static_cast<int>(mCells.size()); }

    Corvex::Lang::CallableSlot<void(QPainter& canvas, const TRect& inner)> mOnDecorate;
    Corvex::Lang::CallableSlot<void(LinkGroupView* view, int index, TPoint point)>
        mOnLinkItemContextMenu;
    Corvex::Lang::CallableSlot<void(LinkGroupView* view, TPoint point)> mOnLinkGroupContextMenu;
    Corvex::Lang::CallableSlot<void(LinkGroupView* view, QString text, TPoint point)>
        mOnShowToolTip;
    Corvex::Lang::CallableSlot<void()> mOnHideToolTip;
    /** The shortcuts were read again from the group and laid out (added, removed, moved). */
    Corvex::Lang::CallableSlot<void(LinkGroupView* view)> mOnItemsReloaded;
    // The group's name changed, here or from outside.
    Corvex::Lang::CallableSlot<void(LinkGroupView* view)> mOnRenamed;
    /** The group shown; not owned. */
    Model::LinkGroupModel* mGroup = nullptr;
    /** The group's background picture; not owned. */
    const QImage* mBackground = nullptr;
    /** Where mBackground comes from by the group's index; not owned. Without them
        mBackground is left as set. */
    const PanelPictures* mPictures = nullptr;
    /** What an empty group says in its middle (a first start's hint); not owned, may be
        null. */
    const QString* mEmptyHint = nullptr;
    TRect mDragStartRect;
    TPoint mDragStartPoint;
    /** -2 none, -1 on the frame, 0..n-1 a shortcut, n the grid area on no shortcut. */
    int mHotIndex = -2;
    int mInsertAfter = 0;
    /** 0 dragging a shortcut, 1 moving the group, 2 resizing it. */
    int mDragMode = 0;
    QIcon mDragIcon;
    QString mDragLinkPath;
    int mDragLinkIndex = -1;
    int mColumns = 0;
    int mRows = 0;
    /** One cell per shortcut, relative to the grid origin. */
    std::vector<TRect> mCells;
    /** What the cells were last laid out for (columns, shortcuts, cell width and height):
        the panel lays out every group again after each group it adds. */
    std::array<int, 4> mCellsLaidOutFor{-1, -1, -1, -1};
    int mCellWidth = 60;
    int mCellHeight = 48;
    const int mPaddingX = 14;
    const int mPaddingY = 14;
    const int mHeaderHeight = 5;
    const int mFrameMargin = 5;
    const int mFrameExtraY = 2;
    const int mCornerSize = 5;
    // Whether the background (known by its cache key) has no translucent pixel; scanned once.
    mutable qint64 mOpaqueCheckedKey = 0;
    mutable bool mIsBackgroundOpaque = false;
    /** The opaque region last made, and the inner rectangle it was made for: every
        keystroke of type to find and every paint of the panel asks each group for it. */
    mutable QRegion mOpaqueRegion;
    mutable TRect mOpaqueRegionInner{0, 0, -1, -1};

    /** The panel's type-to-find query; without one (null or empty) every cell is painted as
        before. Not owned. */
    const Model::LinkMatcher* mMatcher = nullptr;
    /** The shortcut the keyboard selected, -1 none. */
    int mSelectedIndex = -1;
    /** Whether the keyboard's focus frame is on this group. */
    bool mHasKeyboardFocus = false;
    /** Whether a query is active, so that non-matching cells are dimmed. */
    bool IsFinding() const;
    /** Whether shortcut index is lit by the query (its own texts or the group's name match);
        true without one. */
    bool IsMatch(int index);
    /** Whether the query matches shortcut index by its own texts alone, not the group's
        name: such a match comes first. */
    bool IsOwnMatch(int index) const;
    /** Matches every shortcut against the query again; answers the cells whose answer
        changed since the last time. */
    std::vector<int> UpdateMatches();

    /** Whether the left button is held now; the hover highlight gives way to the drop mark
        while it is. Asks the application unless replaced. */
    Corvex::Lang::CallableSlot<bool()> mIsLeftButtonDown;
    /** The captions' font: the panel's Verdana, 11 pixels. */
    QFont mCaptionFont;
    /** The name's font: the captions' font, bold. */
    QFont mTitleFont;

    /** The name as a caption of at most width pixels, cut at the right with an ellipsis
        where it is wider (an ampersand marks a mnemonic), as QFontMetrics::elidedText
        gives it; inkWidth is set to the width of what is drawn. */
    static QString FitCaption(const QString& name, int width, const QFontMetrics& metrics,
                              int& inkWidth);

private:
    /** The two parts of GetCellInk: the icon's square and the caption's rectangle (empty
        where none is painted). */
    void CellInkRects(int index, QRect& icon, QRect& caption) const;
    /** visible: the painter's clip region, or null when it does not clip. */
    void PaintContents(QPainter& dc, const TRect& clip, const QRegion* visible);
    int CaptionLineHeight() const;
    /** Where the icon stands in a cell, and its size, for the icon style. */
    void IconPlace(int& offsetX, int& offsetY, int& size) const;
    const QPixmap& IconPixmap(int index, qreal ratio);
    const QString& ElidedCaption(int index, const QString& name, int width,
                                 const QFontMetrics& metrics);
    void Invalidate();
    void RelayoutFromModel();
    /** What of the rounded shape a repaint must clip to: all of it, its rectangle (a repaint
        clear of its corners), nothing (a repaint clear of its edge). */
    enum class Shape
    {
        Rounded,
        Rectangle,
        None,
    };
    void PaintBackground(QPainter& dc, const TRect& inner, Shape shape);
    /** The squares at the inner rectangle's corners, where the rounded shape differs from
        the rectangle, whose edges lie on whole pixels. */
    std::array<QRect, 4> CornerSquares(const TRect& inner) const;
    /** Whether a cell or its drop mark reaches into a corner square. */
    bool ContentsReachCorners(const TRect& inner) const;
    void ClipToShape(QPainter& dc, const TRect& inner, Shape shape) const;
    void PaintFocusFrame(QPainter& dc, const TRect& inner);
    /** The group's name in its top strip, and the hint in the middle of an empty group. */
    void PaintTitle(QPainter& dc, const TRect& clip);
    void PaintEmptyHint(QPainter& dc, const TRect& clip);
    /** The folded name and the drawn name anew from the group. */
    void UpdateTitle();

    IconStyle mIconStyle = IconStyle::Large;

    // Icons at the device's size and elided captions, kept until the next reload so that a
    // repaint of a small area costs no icon lookup or text measuring.
    struct CachedItem
    {
        QPixmap icon;
        bool hasIcon = false;
        QString caption;
        QString captionSource;
        int captionWidth = -1;
        // How wide the elided caption is drawn; -1 until it was.
        int captionInkWidth = -1;
    };
    std::vector<CachedItem> mCache;
    qreal mCacheRatio = 0.0;

    // Each shortcut's answer to the query of that generation; empty until asked.
    std::vector<bool> mMatches;
    quint64 mMatchesGeneration = 0;
    /** The group's name, folded for the query, and as drawn (elided for mDrawnTitleWidth). */
    QString mTitleHaystack;
    QString mTitle;
    QString mDrawnTitle;
    int mDrawnTitleWidth = -1;
    /** The drawn name laid out once, and the colour for the background it was chosen on
        (by its cache key). */
    QStaticText mTitleText;
    qint64 mTitleColourKey = 0;
    QColor mTitleColour;
};

} // namespace Pellavo::Views
