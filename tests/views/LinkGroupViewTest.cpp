// Group view geometry, hit-testing, hover, clicks, menus, moving and resizing, and the drop
// operations, on groups stored in a temporary folder.

#include "ViewTestSupport.h"

#include "tests/support/TestFiles.h"

#include "model/LinkGroupSettings.h"
#include "views/DragDropManager.h"
#include "views/LinkGroupView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;
using Testing::RecordingShell;

// Each test gets a fresh temporary folder for its group files and a shell that records launches in
// mLaunches.
class LinkGroupViewTest : public ::testing::Test
{
protected:
    QTemporaryDir mRoot;
    RecordingShell mShell;
};

// One expected geometry: icon size, whether the title is visible, the stored column count, the
// number of shortcuts, and the preferred width and height.
struct PreferredCase
{
    bool isLarge;
    bool isTitleVisible;
    int column;
    int shortcuts;
    int width;
    int height;
};

class PreferredRect : public LinkGroupViewTest, public ::testing::WithParamInterface<PreferredCase>
{
};

// The preferred rect keeps the placed corner (100, 60) and has the case's size.
TEST_P(PreferredRect, FitsTheColumnsAndShortcuts)
{
    const PreferredCase& c = GetParam();
    GroupOnDisk disk(mRoot.path(), "g", &mShell, c.shortcuts, c.isLarge, c.isTitleVisible,
                     c.column);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 100, 60);
    const TRect r = view.GetRect();
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 60);
    EXPECT_EQ(r.Width(), c.width);
    EXPECT_EQ(r.Height(), c.height);
}

// For large icons without a title, width is 38 plus 60 per column: 338 for 5 columns and 218 for
// 3. Height is 95 for one row and 48 more for each further row, so 7 shortcuts in 5 columns and 4
// in 3 columns both give 143, and an empty group still gets one row. Column values 0 and -2 give
// the same small width, 638.
INSTANTIATE_TEST_SUITE_P(
    Styles, PreferredRect,
    ::testing::Values(PreferredCase{true, false, 5, 7, 338, 143},   // Large
                      PreferredCase{false, false, 0, 3, 638, 71},   // Small, no stored columns
                      PreferredCase{true, true, 4, 0, 318, 127},    // Large with text, empty
                      PreferredCase{false, true, -2, 11, 638, 119}, // negative: five columns
                      PreferredCase{true, false, 3, 0, 218, 95},    // empty: one row
                      PreferredCase{true, false, 3, 4, 218, 143}));

// The column count is taken from the current bounds width, wide enough for 5 columns, not from
// mColumns. With 60x48 cells measured from the grid origin, cell 4 ends the first row at x 240 and
// cell 5 wraps to y 48.
TEST_F(LinkGroupViewTest, LayoutFillsRowsLeftToRightFromTheCurrentWidth)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 7, true, false, 5);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 0, 0);
    // The current width (five columns) decides, not mColumns.
    view.mColumns = 2;
    view.LayoutItems();
    EXPECT_EQ(view.mCells[4], (TRect{240, 0, 300, 48}));
    EXPECT_EQ(view.mCells[5], (TRect{0, 48, 60, 96}));
    EXPECT_EQ(view.GetGridOrigin(), (TPoint{19, 26}));
    EXPECT_EQ(view.GetInnerRect(), (TRect{5, 7, 333, 136}));
    int columns = 0;
    int rows = 0;
    view.GetGridSize(columns, rows);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 2);
}

TEST_F(LinkGroupViewTest, PointsMapToShortcutsTheGridAreaOrTheFrame)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3, true, false, 5);
    LinkGroupView view;
    // Relative to the bounds, the grid origin is at (19, 26) and the inner rectangle begins after
    // a 5-pixel side frame and a 7-pixel top frame.
    PlaceView(view, disk.mGroup, 100, 100); // bounds (100, 100, 438, 195), origin (119, 126)
    struct Case
    {
        TPoint point;
        int index;
        std::optional<int> insertAfter; // nullopt: left as it was
    };
    const Case cases[] = {
        {{119, 126}, 0, 0},
        {{148, 126}, 0, 0},             // one pixel short of half a cell
        {{149, 126}, 0, 1},             // exactly half a cell right of the left edge
        {{179, 173}, 1, 0},             // first pixel of cell 1
        {{300, 150}, 3, 1},             // grid area on no shortcut
        {{106, 150}, 3, 1},             // inner rectangle, left padding
        {{104, 150}, -1, std::nullopt}, // 5-pixel side frame
        {{433, 150}, -1, std::nullopt}, // right side frame
        {{200, 106}, -1, std::nullopt}, // 7-pixel top frame
        {{200, 188}, -1, std::nullopt}, // bottom frame
    };
    for (const Case& c : cases) {
        // Starts at 7, a value no case expects, so value_or(7) checks that the frame cases leave
        // the flag untouched.
        int flag = 7;
        EXPECT_EQ(view.GetLinkIndexByPos(c.point, flag), c.index) << c.point.x << "," << c.point.y;
        EXPECT_EQ(flag, c.insertAfter.value_or(7)) << c.point.x << "," << c.point.y;
    }
    // Drop positions: before, after, the end for the grid area and the frame.
    EXPECT_EQ(view.GetDropPosition({120, 130}), 0);
    EXPECT_EQ(view.GetDropPosition({150, 130}), 1);
    EXPECT_EQ(view.GetDropPosition({300, 150}), 3);
    EXPECT_EQ(view.GetDropPosition({101, 150}), 3);
}

TEST_F(LinkGroupViewTest, EmptyGroupAnswersIndexZeroWithInsertAfterEverywhereInside)
{
    // With no shortcuts, a point inside answers index 0 with insertAfter 1.
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 0);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 0, 0);
    int flag = 0;
    EXPECT_EQ(view.GetLinkIndexByPos({10, 10}, flag), 0);
    EXPECT_EQ(flag, 1);
}

struct PressCase
{
    // A negative offset counts from the far edge, so -19 means Right - 19 or Bottom - 19.
    TPoint offsetFromTopLeft; // negative values count from the right or bottom edge
    int mode;
    const char* dataType;
};

class PressRegion : public LinkGroupViewTest, public ::testing::WithParamInterface<PressCase>
{
};

// Mode 1 moves the group and mode 2 resizes it, both under the link group type; mode 0 over a
// shortcut starts a link item drag, and mode 0 on the frame sets no data. The drag data is always
// the view itself.
TEST_P(PressRegion, DecidesMoveResizeOrShortcutDrag)
{
    const PressCase& c = GetParam();
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 10, true, false, 5);
    LinkGroupView view;
    DragDropManager manager;
    view.SetDragDropManager(&manager);
    PlaceView(view, disk.mGroup, 100, 100);
    const TRect r = view.GetRect();
    const int x = c.offsetFromTopLeft.x >= 0 ? r.Left + c.offsetFromTopLeft.x
                                             : r.Right + c.offsetFromTopLeft.x;
    const int y = c.offsetFromTopLeft.y >= 0 ? r.Top + c.offsetFromTopLeft.y
                                             : r.Bottom + c.offsetFromTopLeft.y;
    view.BeginDrag({{x, y}, nullptr});
    EXPECT_EQ(view.mDragMode, c.mode);
    EXPECT_EQ(manager.GetDataType(), c.dataType);
    EXPECT_EQ(manager.IsDragging(), std::string(c.dataType) != "");
    if (manager.IsDragging())
        EXPECT_EQ(manager.GetData(), &view);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, PressRegion,
    ::testing::Values(
        PressCase{{40, 29}, 1, kDragTypeLinkGroup},   // top strip, over the top of a cell
        PressCase{{40, 30}, 0, kDragTypeLinkItem},    // first row of shortcuts
        PressCase{{-19, -19}, 2, kDragTypeLinkGroup}, // the grip
        PressCase{{-20, -19}, 0, ""},                 // 20 pixels away: frame, no shortcut
        PressCase{{-19, -20}, 0, ""},
        PressCase{{2, 60}, 0, ""})); // frame: a drag that does nothing

TEST_F(LinkGroupViewTest, ShortcutDragRecordsTheShortcut)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3);
    LinkGroupView view;
    DragDropManager manager;
    view.SetDragDropManager(&manager);
    PlaceView(view, disk.mGroup, 0, 0);
    // Lands 10 pixels into cell 1 from the grid origin (19, 26); the drag image is placed at that
    // press point, (89, 36), with a 32x32 size.
    view.BeginDrag({{19 + 60 + 10, 26 + 10}, nullptr});
    EXPECT_EQ(view.mDragLinkIndex, 1);
    EXPECT_EQ(view.mDragLinkPath, disk.mGroup.Item(1)->mPath);
    EXPECT_FALSE(view.mDragIcon.isNull());
    EXPECT_EQ(manager.GetDragImagePos(), (TPoint{89, 36}));
    EXPECT_EQ(manager.GetDragImageSize(), (TSize{32, 32}));
}

struct MoveCase
{
    TPoint start;
    TPoint delta;
    TPoint expected;
};

class MoveSnap : public LinkGroupViewTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MoveSnap, SnapsTheCornerTowardZeroAndSavesAtTheEnd)
{
    const MoveCase& c = GetParam();
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 2, true, false, 5);
    LinkGroupView view;
    DragDropManager manager;
    view.SetDragDropManager(&manager);
    PlaceView(view, disk.mGroup, c.start.x, c.start.y);
    const TRect before = view.GetRect();
    // The press is 50 right and 10 below the corner, inside the top strip, so it starts a move.
    const TPoint press{c.start.x + 50, c.start.y + 10};
    view.BeginDrag({press, nullptr});
    view.DragMove({{press.x + c.delta.x, press.y + c.delta.y}, nullptr});
    EXPECT_EQ(view.GetRect(),
              OffsetRect(before, c.expected.x - c.start.x, c.expected.y - c.start.y));
    // EndDrag ends the drag and saves the position, which is then read back from the settings file
    // through a fresh LinkGroupSettings.
    view.EndDrag({{press.x + c.delta.x, press.y + c.delta.y}, nullptr});
    EXPECT_FALSE(manager.IsDragging());

    Model::LinkGroupSettings stored;
    stored.FilePath = disk.mGroup.mSettings.FilePath;
    stored.Load();
    EXPECT_EQ(stored.X, c.expected.x);
    EXPECT_EQ(stored.Y, c.expected.y);
}

// The corner is start plus delta snapped toward zero to a multiple of 8. For example 113 and 87
// become 112 and 80, -13 becomes -8, 23 falls back to 16, and 24 stays 24.
INSTANTIATE_TEST_SUITE_P(Moves, MoveSnap,
                         ::testing::Values(MoveCase{{100, 100}, {13, -13}, {112, 80}},
                                           MoveCase{{0, 0}, {-13, -13}, {-8, -8}},
                                           MoveCase{{16, 16}, {7, 7}, {16, 16}},
                                           MoveCase{{16, 16}, {8, 8}, {24, 24}}));

TEST_F(LinkGroupViewTest, ResizeSnapsWhileDraggingAndFitsTheColumnsOnRelease)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 7, true, false, 5);
    LinkGroupView view;
    DragDropManager manager;
    view.SetDragDropManager(&manager);
    PlaceView(view, disk.mGroup, 4, 0); // bounds (4, 0, 342, 143)
    // Two pixels inside the bottom-right corner of (4, 0, 342, 143), so the press lands on the
    // grip.
    const TPoint press{340, 140};
    view.BeginDrag({press, nullptr});
    ASSERT_EQ(view.mDragMode, 2);
    // Right 342 - 78 = 264, a multiple of 8: inner width 250.
    view.DragMove({{press.x - 78, press.y + 5}, nullptr});
    // The bottom, 143 + 5 = 148, snaps down to 144. While dragging, the 7 shortcuts lay out in 3
    // columns and 3 rows.
    EXPECT_EQ(view.GetRect(), (TRect{4, 0, 264, 144}));
    EXPECT_EQ(view.GetInnerRect().Width(), 250);
    int columns = 0;
    int rows = 0;
    view.GetGridSize(columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 3);

    // On release the bounds are refit to the preferred size for 3 columns, 218 wide as in the
    // preferred cases and 3 * 48 + 47 high, and the column count is saved.
    view.EndDrag({{press.x - 78, press.y + 5}, nullptr});
    EXPECT_EQ(view.mColumns, 3);
    EXPECT_EQ(view.mRows, 3);
    EXPECT_EQ(view.GetRect(), (TRect{4, 0, 4 + 218, 3 * 48 + 47}));
    EXPECT_EQ(view.mCells[3], (TRect{0, 48, 60, 96}));

    Model::LinkGroupSettings stored;
    stored.FilePath = disk.mGroup.mSettings.FilePath;
    stored.Load();
    EXPECT_EQ(stored.Column, 3);
    EXPECT_EQ(stored.X, 4);
    EXPECT_EQ(stored.Y, 0);
}

TEST_F(LinkGroupViewTest, ResizingPastTheLeftEdgeLeavesOneColumn)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3, true, false, 5);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 200, 0);
    const TPoint press{view.GetRect().Right - 5, view.GetRect().Bottom - 5};
    view.BeginDrag({press, nullptr});
    // Moving 500 pixels left takes the right edge past the left one; the group keeps 1 column, 38
    // + 60 = 98 wide, and the 3 shortcuts stack in 3 rows.
    view.DragMove({{press.x - 500, press.y}, nullptr});
    view.EndDrag({{press.x - 500, press.y}, nullptr});
    EXPECT_EQ(view.mColumns, 1);
    EXPECT_EQ(view.GetRect(), (TRect{200, 0, 200 + 98, 3 * 48 + 47}));
}

TEST_F(LinkGroupViewTest, HoverShowsAndHidesTipsByTheShortcutsFlag)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3);
    // Shortcut 1 does not show a tip, so hovering it hides a tip instead of showing one.
    disk.mGroup.Item(1)->mIsShowingToolTip = false;
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 0, 100);
    for (int i = 0; i < 3; ++i)
        disk.mGroup.Item(i)->GetLargeIcon(); // the fetch gives the display name
    std::vector<std::pair<QString, TPoint>> shown;
    int hidden = 0;
    view.mOnShowToolTip = [&](LinkGroupView* v, QString text, TPoint at) {
        EXPECT_EQ(v, &view);
        shown.emplace_back(text, at);
    };
    view.mOnHideToolTip = [&] { ++hidden; };

    // Grid origin y for a view at y 100 is 126; 10 more lies inside the first row.
    const int y = 126 + 10;
    view.MouseEnter({nullptr, {25, y}}); // entering right on shortcut 0 shows its tip
    EXPECT_EQ(view.mHotIndex, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Item0");
    // The tip is placed at the cell's left edge and 35 pixels above the view's top.
    EXPECT_EQ(shown[0].second, (TPoint{19, 100 - 35}));
    view.MouseMove({nullptr, {30, y}}); // same shortcut: nothing
    EXPECT_EQ(shown.size(), 1u);
    view.MouseMove({nullptr, {19 + 120 + 5, y}}); // shortcut 2 shows its tip
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, "Item2");
    EXPECT_EQ(shown[1].second, (TPoint{19 + 120, 100 - 35}));
    // Empty grid area sets the hot index to the count, 3, and leaves the current tip as it is.
    view.MouseMove({nullptr, {300, y}}); // empty grid area: neither shows nor hides
    EXPECT_EQ(view.mHotIndex, 3);
    EXPECT_EQ(hidden, 0);
    view.MouseMove({nullptr, {19 + 60 + 5, y}}); // tips off: hides
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown.size(), 2u);
    view.MouseLeave({nullptr, {0, 0}});
    // Leaving sets the hot index to -2 and hides the tip a second time.
    EXPECT_EQ(view.mHotIndex, -2);
    EXPECT_EQ(hidden, 2);
}

TEST_F(LinkGroupViewTest, ClickLaunchesTheHotShortcutOnly)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 2);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 0, 0);
    // -2, -1 and 2, which equals the count, are not valid shortcut indices, so none of these
    // clicks launches anything.
    for (int hot : {-2, -1, 2}) {
        view.mHotIndex = hot;
        view.Click({nullptr, {30, 30}});
    }
    EXPECT_TRUE(mShell.mLaunches.empty());
    view.mHotIndex = 1;
    view.Click({nullptr, {0, 0}}); // the point is not used
    ASSERT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_TRUE(mShell.mLaunches[0].localPath.endsWith("Item1.txt"));
}

TEST_F(LinkGroupViewTest, ContextMenuOnAShortcutOrElsewhereInTheGroup)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 2);
    LinkGroupView view;
    PlaceView(view, disk.mGroup, 0, 0);
    std::vector<int> itemMenus;
    int groupMenus = 0;
    view.mOnLinkItemContextMenu = [&](LinkGroupView*, int index, TPoint) {
        itemMenus.push_back(index);
    };
    view.mOnLinkGroupContextMenu = [&](LinkGroupView*, TPoint) { ++groupMenus; };
    // A point on a shortcut calls the item callback with its index; the frame and the empty grid
    // area both call the group callback.
    view.ShowContextMenu(19 + 60, 26); // shortcut 1
    view.ShowContextMenu(2, 50);       // frame
    view.ShowContextMenu(250, 40);     // empty grid area
    EXPECT_EQ(itemMenus, std::vector<int>{1});
    EXPECT_EQ(groupMenus, 2);
}

TEST_F(LinkGroupViewTest, DropsAddCopiesAtThePositionAndReorderMoves)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3);
    GroupOnDisk other(mRoot.path(), "other", &mShell, 0);
    const QString dropped = other.MakeShortcut("New");
    LinkGroupView view;
    int invalidations = 0;
    view.mOnInvalidate = [&](IElementView*, bool) { ++invalidations; };
    PlaceView(view, disk.mGroup, 0, 0);

    // Right half of shortcut 0: goes to position 1.
    view.DropLink(dropped, {19 + 40, 30});
    EXPECT_EQ(disk.Names(), (QStringList{"Item0", "New", "Item1", "Item2"}));
    EXPECT_EQ(view.GetLinkCount(), 4);
    EXPECT_EQ(view.mCells[3], (TRect{180, 0, 240, 48}));
    EXPECT_GE(invalidations, 1);

    // On the frame: the end; the name is taken, so it becomes a copy.
    view.DropLink(dropped, {1, 1});
    EXPECT_EQ(disk.Names().last(), "New copy0");

    // The third shortcut over the right half of the first: to position 1.
    view.ReorderLink(2, {19 + 40, 30});
    EXPECT_EQ(disk.Names(), (QStringList{"Item0", "Item1", "New", "Item2", "New copy0"}));
    // Over its own cell: unchanged.
    view.ReorderLink(1, {19 + 60 + 10, 30});
    EXPECT_EQ(disk.Names(), (QStringList{"Item0", "Item1", "New", "Item2", "New copy0"}));

    // Removal takes the shortcut out of the group and deletes its .lnk file from the folder.
    view.RemoveLink(0);
    EXPECT_EQ(disk.Names(), (QStringList{"Item1", "New", "Item2", "New copy0"}));
    EXPECT_FALSE(QFile::exists(QDir(disk.mFolder).filePath("Item0.lnk")));
    EXPECT_EQ(view.GetLinkCount(), 4);
}

TEST_F(LinkGroupViewTest, RefreshTakesTheNewIconStyle)
{
    GroupOnDisk disk(mRoot.path(), "g", &mShell, 3, true, false, 0);
    LinkGroupView view;
    std::vector<TRect> invalidated;
    view.mOnInvalidate = [&](IElementView* v, bool) { invalidated.push_back(v->GetPaintRect()); };
    PlaceView(view, disk.mGroup, 8, 8);
    disk.mGroup.mSettings.IsLarge = false;
    // Refresh reloads the icon style from the settings, and the 3 small shortcuts take 638x71. It
    // invalidates twice, first the old paint area and then the new one, each 56 taller than the
    // matching bounds.
    view.Refresh();
    EXPECT_EQ(view.GetIconStyle(), LinkGroupView::IconStyle::Small);
    EXPECT_EQ(view.GetRect(), (TRect{8, 8, 8 + 638, 8 + 71}));
    ASSERT_EQ(invalidated.size(), 2u);
    EXPECT_EQ(invalidated[0], (TRect{8, 8, 8 + 338, 8 + 95 + 56})); // the old area
    EXPECT_EQ(invalidated[1], (TRect{8, 8, 8 + 638, 8 + 71 + 56}));
}

TEST_F(LinkGroupViewTest, HostileStoredGeometryIsClampedWhereItIsUsed)
{
    // settings.txt may come from anywhere; values near the integer limits must not overflow
    // the layout arithmetic, and loading must not rewrite what is stored.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct
    {
        int x;
        int y;
        int column;
        int usedX;
        int usedY;
    } cases[] = {
        {kMax, kMax, kMax, 1000000, 1000000},
        {kMin, kMin, kMin, -1000000, -1000000},
        {kMax - 7, kMin + 7, kMax - 1, 1000000, -1000000},
        {1000001, -1000001, 1000001, 1000000, -1000000},
        {999999, -999999, 3, 999999, -999999},
    };
    for (const bool isLarge : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.column << " "
                                            << (isLarge ? "large" : "small"));
            QTemporaryDir root;
            GroupOnDisk disk(root.path(), "g", &mShell, 7, isLarge, true, c.column);
            disk.mGroup.mSettings.X = c.x;
            disk.mGroup.mSettings.Y = c.y;
            disk.mGroup.mSettings.Save();
            // The file's bytes are captured before loading and compared after layout, hit testing
            // and clip queries.
            const QByteArray stored = Pellavo::Testing::ReadAll(disk.mGroup.mSettings.FilePath);
            disk.mGroup.Load(disk.mFolder);

            LinkGroupView view;
            DragDropManager manager;
            view.SetDragDropManager(&manager);
            view.mGroup = &disk.mGroup;
            view.mIsLeftButtonDown = [] { return false; };
            view.ReloadFromModel();
            view.SetRect(view.GetPreferredRect());
            view.LayoutItems();
            const TRect r = view.GetRect();
            EXPECT_EQ(r.Left, c.usedX);
            EXPECT_EQ(r.Top, c.usedY);
            EXPECT_GT(r.Width(), 0);
            EXPECT_LE(r.Width(), 1000000 + 38);
            EXPECT_GT(r.Height(), 0);
            int flag = 0;
            EXPECT_EQ(view.GetLinkIndexByPos(view.GetGridOrigin(), flag), 0);
            QRegion region;
            EXPECT_TRUE(view.GetClipRegion(region));
            EXPECT_EQ(view.GetPaintRect().Left, r.Left);
            EXPECT_EQ(Pellavo::Testing::ReadAll(disk.mGroup.mSettings.FilePath), stored)
                << "the stored values stay as they are";

            // Moving and resizing work from the clamped bounds.
            const TPoint grip{r.Right - 5, r.Bottom - 5};
            view.BeginDrag({grip, nullptr});
            view.DragMove({{grip.x - 100, grip.y + 100}, nullptr});
            view.EndDrag({{grip.x - 100, grip.y + 100}, nullptr});
            EXPECT_GE(view.mColumns, 1);
            EXPECT_EQ(disk.mGroup.mSettings.X, c.usedX);
        }
    }
}

TEST_F(LinkGroupViewTest, TypePathAndPaintRect)
{
    LinkGroupView view;
    EXPECT_EQ(view.GetTypePath(), "IElementView/LinkGroupView");
    view.SetRect({10, 20, 110, 120});
    // The paint rect reaches 56 pixels below the bounds, 120 to 176. The clip region covers the
    // strip below the inner rectangle at x 60, but not x 16 beside that strip or x 12 in the side
    // frame.
    EXPECT_EQ(view.GetPaintRect(), (TRect{10, 20, 110, 176}));
    QRegion region;
    EXPECT_TRUE(view.GetClipRegion(region));
    EXPECT_TRUE(region.contains(QPoint(60, 70)));
    EXPECT_TRUE(region.contains(QPoint(60, 114)));  // the strip below the inner rectangle
    EXPECT_FALSE(region.contains(QPoint(16, 114))); // beside the strip
    EXPECT_FALSE(region.contains(QPoint(12, 70)));  // side frame
}

} // namespace
} // namespace Pellavo::Views
