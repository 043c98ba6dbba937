// Type to find in the views: dimmed cells, the selection and focus marks, the cells a query
// change repaints, and the keyboard's way through several groups in reading order.

#include "ViewTestSupport.h"

#include "model/LinkMatcher.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/LinkGroupView.h"
#include "views/PanelFinder.h"
#include "views/PellavoView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Pellavo::Views {
namespace {

using Testing::GroupOnDisk;
using Testing::PlaceView;
using Testing::RecordingShell;

// The canvas colour fills each image before the view paints, so any pixel the view leaves alone
// keeps this value and shows up in comparisons.
const QColor kCanvas(40, 90, 160);
const QColor kGreen(0, 200, 0);
// The colour the selection mark is expected to have on the outer pixels of a selected cell.
const QColor kSelection(51, 115, 204);

// Compares red, green and blue separately and ignores alpha; for example (76, 141, 2) is near (77,
// 140, 0) at a tolerance of 3.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Paints the fixture's group view into an offscreen image and gives the pixel counts the
// type-to-find tests compare.
class FindPainting : public Testing::PaintedGroup
{
protected:
    // Each call paints a fresh 800×200 image and passes the whole image as the area to paint, so
    // two calls with the same view state give equal images.
    QImage Render()
    {
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(kCanvas);
        QPainter painter(&image);
        mView.Paint(painter, {0, 0, 800, 200});
        return image;
    }

    // The view is pointed at the fixture's matcher on every call, so a test may call this at any
    // point. UpdateMatches is not called here; tests that check which cells changed call it
    // themselves.
    void Find(const char* query)
    {
        mView.mMatcher = &mMatcher;
        mMatcher.SetQuery(QString::fromUtf8(query));
    }

    /** Pixels that differ between the two images, outside the given rectangles. */
    static int DifferencesOutside(const QImage& a, const QImage& b,
                                  const std::vector<TRect>& allowed)
    {
        // Walks every pixel of a and reads b at the same place, so both images must be the same
        // size. With an empty list every differing pixel counts, which is how a test shows that
        // something changed at all.
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                bool inside = false;
                for (const TRect& r : allowed)
                    inside = inside || PtInRect(r, {x, y});
                if (!inside)
                    ++count;
            }
        }
        return count;
    }

    // Counts pixels whose three channels are all below 120 in the half-open range from Left to
    // Right and from Top to Bottom. The tests read these dark pixels as a cell's dark ink.
    static int DarkPixels(const QImage& image, const TRect& r)
    {
        int dark = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            for (int x = r.Left; x < r.Right; ++x) {
                const QColor c = image.pixelColor(x, y);
                dark += c.red() < 120 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
            }
        }
        return dark;
    }

    // Owned by the fixture; the view only keeps a pointer to it, set in Find.
    Model::LinkMatcher mMatcher;
};

TEST_F(FindPainting, WithoutAQueryEveryPixelIsAsBefore)
{
    // Only queries the matcher reports as empty are compared. "item2" is still applied and
    // answered, so the final empty query checks that taking a query back restores every pixel.
    const QImage before = Render();
    // An empty or blank query, and one typed and taken back again.
    for (const char* query : {"", "   ", "item2", ""}) {
        Find(query);
        mView.UpdateMatches();
        if (mMatcher.IsEmpty())
            EXPECT_EQ(Render(), before) << "query '" << query << "'";
    }
}

TEST_F(FindPainting, NonMatchingCellsAreDimmedAndMatchingOnesUntouched)
{
    // Each layout puts the icon at a different offset inside its cell, so each style carries its
    // own sample point.
    const struct
    {
        const char* style;
        bool isLarge, isTitleVisible;
        int iconX, iconY; // a pixel of the icon in its cell
    } styles[] = {
        {"Small", false, false, 8, 8},
        {"Large with text", true, true, 30, 30},
        {"Large", true, false, 30, 24},
    };
    for (const auto& style : styles) {
        SCOPED_TRACE(style.style);
        // The query is cleared before the style changes, so the before image shows every cell
        // undimmed in the new layout.
        mMatcher.SetQuery(QString());
        mDisk->mGroup.mSettings.IsLarge = style.isLarge;
        mDisk->mGroup.mSettings.IsTitleVisible = style.isTitleVisible;
        PlaceView(mView, mDisk->mGroup, 20, 20, &mBackground);
        const QImage before = Render();
        Find("ITEM2");
        const QImage found = Render();
        QRegion ink;
        // Cells 0, 1 and 3 do not match the upper-case query, and cell 2 does, so matching ignores
        // case here.
        for (int i : {0, 1, 3}) {
            const TRect cell = mView.GetCellRect(i);
            ink += mView.GetCellInk(i);
            // The red icon shows at 30% over the green background, the caption faintly.
            const QColor icon = found.pixelColor(cell.Left + style.iconX, cell.Top + style.iconY);
            // A red icon (255, 0, 0) at 30% over green (0, 200, 0) gives 0.3×255 ≈ 77 red and
            // 0.7×200 = 140 green; the tolerance of 3 absorbs rounding.
            EXPECT_TRUE(Near(icon, QColor(77, 140, 0), 3))
                << i << ": " << icon.name().toStdString();
            // The plain large style skips this check. In the other two, a cell that had more than
            // 10 dark pixels must have none once it is dimmed.
            if (!style.isLarge || style.isTitleVisible) {
                EXPECT_GT(DarkPixels(before, cell), 10) << i;
                EXPECT_EQ(DarkPixels(found, cell), 0) << i;
            }
        }
        // Only the icons and captions of the other cells change, inside the area a keystroke
        // repaints; the match keeps every pixel.
        int outside = 0;
        // Every changed pixel must fall inside the union of the dimmed cells' ink, which is the
        // area a keystroke repaints.
        for (int y = 0; y < found.height(); ++y) {
            for (int x = 0; x < found.width(); ++x) {
                if (found.pixel(x, y) != before.pixel(x, y) && !ink.contains(QPoint(x, y)))
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
        // An empty allowed list counts every change, so this proves the query changed something.
        EXPECT_GT(DifferencesOutside(before, found, {}), 0);
    }
}

TEST_F(FindPainting, ARepaintOfPiecesGivesThePixelsOfAWholePaint)
{
    // A keystroke repaints pieces of the panel; however a piece lies against the group's
    // rounded shape and frame, it must come out as a whole paint would have it.
    QImage translucent(4, 4, QImage::Format_ARGB32);
    // The alpha of 120 gives a background that must be blended rather than copied, so the
    // piecewise paint is also checked on a translucent background.
    translucent.fill(QColor(250, 250, 0, 120));
    // A selection on cell 2 and a query matching only cell 1 put a selection mark and dimmed cells
    // into the pieces.
    mView.mSelectedIndex = 2;
    Find("item1");
    const TRect inner = mView.GetInnerRect();
    const TRect cell = mView.GetCellRect(1);
    const int middle = (inner.Top + inner.Bottom) / 2;
    const struct
    {
        const char* where;
        std::vector<QRect> pieces;
    } cases[] = {
        {"inside a cell", {ToQRect(cell)}},
        {"two cells", {ToQRect(cell), ToQRect(mView.GetCellRect(3))}},
        {"across the left edge", {QRect(inner.Left - 8, middle - 3, 30, 6)}},
        {"across the bottom edge and frame",
         {QRect(inner.Left + 40, inner.Bottom - 8, 50, 20), ToQRect(cell)}},
        {"over a corner", {QRect(inner.Left - 3, inner.Top - 3, 9, 9), ToQRect(cell)}},
        {"on the frame alone", {QRect(inner.Left + 40, inner.Bottom + 1, 30, 4)}},
        {"below the group", {QRect(inner.Left + 40, mView.GetRect().Bottom + 4, 40, 20)}},
    };
    // Two backgrounds × focus on and off × seven cases gives 28 comparisons, each against the
    // whole paint made in the same state.
    for (const QImage* background : {&mBackground, &translucent}) {
        mView.mBackground = background;
        for (const bool focused : {false, true}) {
            mView.mHasKeyboardFocus = focused;
            const QImage whole = Render();
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.where) + (focused ? ", focused" : "") +
                             (background == &translucent ? ", translucent" : ""));
                QRegion area;
                for (const QRect& piece : c.pieces)
                    area += piece;
                // Each case starts from a fresh canvas. It is clipped to exactly the pieces, and
                // Paint gets their bounding rectangle as the area to paint, as a partial repaint
                // would.
                QImage image(800, 200, QImage::Format_RGB32);
                image.fill(kCanvas);
                {
                    QPainter painter(&image);
                    painter.setClipRegion(area);
                    mView.Paint(painter, FromQRect(area.boundingRect()));
                }
                int differing = 0;
                // Iterating a QRegion yields its rectangles. QRect's right() and bottom() are
                // inclusive, so the loops use <= and check only pixels inside the pieces.
                for (const QRect& piece : area) {
                    for (int y = piece.top(); y <= piece.bottom(); ++y) {
                        for (int x = piece.left(); x <= piece.right(); ++x)
                            differing += image.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
                    }
                }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

TEST_F(FindPainting, SelectionAndFocusAreMarkedWhereTheyAre)
{
    const QImage before = Render();
    mView.mSelectedIndex = 1;
    const QImage selected = Render();
    const TRect cell = mView.GetCellRect(1);
    // The top-left and bottom-right pixels and one pixel in from the left edge must all be the
    // selection colour, while (Left + 2, Top + 2) is white. So the mark is two pixels deep, with
    // white inside it.
    for (const TPoint p : {TPoint{cell.Left, cell.Top}, TPoint{cell.Right - 1, cell.Bottom - 1},
                           TPoint{cell.Left + 1, cell.Top + 10}})
        EXPECT_EQ(selected.pixelColor(p.x, p.y), kSelection) << p.x << "," << p.y;
    EXPECT_EQ(selected.pixelColor(cell.Left + 2, cell.Top + 2), QColor(Qt::white));
    // The cell itself is the only allowed area, so the selection must not spill outside it.
    EXPECT_EQ(DifferencesOutside(before, selected, {cell}), 0);

    // The selection is cleared first, so the only difference left from the before image is the
    // focus frame.
    mView.mSelectedIndex = -1;
    mView.mHasKeyboardFocus = true;
    const QImage focused = Render();
    const TRect inner = mView.GetInnerRect();
    const int middle = (inner.Top + inner.Bottom) / 2;
    // The white frame is checked one pixel inside the left edge and two pixels inside the right
    // edge, at mid-height; the interior keeps the green background.
    EXPECT_EQ(focused.pixelColor(inner.Left + 1, middle), QColor(Qt::white));
    EXPECT_EQ(focused.pixelColor(inner.Right - 2, middle), QColor(Qt::white));
    EXPECT_EQ(focused.pixelColor(inner.Left + 10, inner.Top + 10), kGreen);
    // The frame stays inside the group's rounded rectangle.
    EXPECT_EQ(DifferencesOutside(before, focused, {inner}), 0);
}

TEST_F(FindPainting, AQueryChangeAnswersTheCellsWhoseLookChanged)
{
    const struct
    {
        const char* query;
        std::vector<int> changed;
    } steps[] = {
        {"item", {}},    {"item2", {0, 1, 3}}, {"item1", {1, 2}}, {"item1", {}},
        {"", {0, 2, 3}}, {"zz", {0, 1, 2, 3}}, {"item3", {3}},
    };
    // A trace of the answers: "item" matches all four cells, which already looked matched, so
    // nothing changes. "item2" dims 0, 1 and 3. "item1" turns 1 on and 2 off. Repeating "item1"
    // changes nothing. "" restores 0, 2 and 3. "zz" dims all four. "item3" restores only 3.
    for (const auto& step : steps) {
        Find(step.query);
        EXPECT_EQ(mView.UpdateMatches(), step.changed) << step.query;
    }
    // A reload (a shortcut removed, say) forgets the answers; the next ones are asked again.
    mView.ReloadFromModel();
    EXPECT_TRUE(mView.IsMatch(3));
    EXPECT_FALSE(mView.IsMatch(0));
}

/** Three groups: B at the top left, A to its right a bit lower, C below both. */
class FinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct Placed
        {
            // The number of shortcuts, the position, and the number of grid columns.
            int links, x, y, columns;
        };
        // In list (painting) order A, C, B; in reading order B, A, C.
        const Placed placed[] = {{3, 400, 24, 3}, {2, 20, 300, 2}, {4, 20, 20, 2}};
        for (std::size_t i = 0; i < std::size(placed); ++i) {
            const Placed& p = placed[i];
            mDisks.push_back(std::make_unique<GroupOnDisk>(mRoot.path(),
                                                           QStringLiteral("g%1").arg(i), &mShell,
                                                           p.links, true, false, p.columns));
            auto view = std::make_unique<LinkGroupView>();
            PlaceView(*view, mDisks.back()->mGroup, p.x, p.y);
            mViews.push_back(view.get());
            // The root view takes ownership; mViews keeps raw pointers that stay valid while
            // mRootView lives.
            mRootView.AddChild(std::move(view));
        }
        // Each invalidated region is recorded, so tests can count repaints and check their areas.
        mFinder.mOnInvalidate = [this](const QRegion& area) { mRepainted.push_back(area); };
    }

    // The indices follow the order of the placed array: A, C, B.
    LinkGroupView* A() const { return mViews[0]; }
    LinkGroupView* C() const { return mViews[1]; }
    LinkGroupView* B() const { return mViews[2]; }

    // Formats a target as a group letter followed by a cell index, for example "B1". A negative
    // index prints the letter alone, and a null view prints "none".
    static std::string Name(const PanelFinder::Target& t, const FinderTest& test)
    {
        if (t.view == nullptr)
            return "none";
        const char* group = t.view == test.A() ? "A" : t.view == test.B() ? "B" : "C";
        return t.index < 0 ? group : group + std::to_string(t.index);
    }
    std::string Selected() const { return Name(mFinder.Selection(), *this); }
    // Wraps the focused group in a target with index -1, so only its letter is printed.
    std::string Focused() const { return Name({mFinder.FocusedGroup(), -1}, *this); }

    QTemporaryDir mRoot;
    RecordingShell mShell;
    std::vector<std::unique_ptr<GroupOnDisk>> mDisks;
    /** The root's group views, in the order they were added. */
    std::vector<LinkGroupView*> mViews;
    PellavoView mRootView;
    // It is built from mRootView, which must therefore be declared before it.
    PanelFinder mFinder{mRootView};
    std::vector<QRegion> mRepainted;
};

TEST_F(FinderTest, GroupsAreReadByTheirTopThenTheirLeft)
{
    // B's top (20) is above A's (24), so B comes first although A was added first; C at 300 is
    // last.
    EXPECT_EQ(mFinder.GroupsInReadingOrder(), (std::vector<LinkGroupView*>{B(), A(), C()}));
}

TEST_F(FinderTest, ArrowsStepThroughTheMatchesOfAllGroupsInReadingOrder)
{
    using Move = PanelFinder::Move;
    mFinder.SetQuery(QStringLiteral("item1"));
    const struct
    {
        Move move;
        bool moves;
        const char* selected;
    } steps[] = {
        {Move::Down, true, "B1"},   {Move::Right, true, "A1"}, {Move::Down, true, "C1"},
        {Move::Right, false, "C1"}, {Move::Up, true, "A1"},    {Move::Left, true, "B1"},
        {Move::Left, false, "B1"},
    };
    for (const auto& step : steps) {
        // With "item1", only cell 1 of each group matches. Down from no selection takes B1, then
        // Right steps to A1 and Down to C1. Right past the last match returns false and keeps C1.
        EXPECT_EQ(mFinder.MoveSelection(step.move), step.moves) << step.selected;
        EXPECT_EQ(Selected(), step.selected);
        // Building a string of length 1 takes the group letter from the expected selection.
        EXPECT_EQ(Focused(), std::string(step.selected, 1)) << "the focus follows";
    }
    // Enter takes the selection while it matches; a query it no longer matches drops it and
    // Enter takes the first match.
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "B1");
    // B1 no longer matches "item0", so the selection is dropped, and Enter falls back to the first
    // match in reading order, B0.
    mFinder.SetQuery(QStringLiteral("item0"));
    EXPECT_EQ(Selected(), "none");
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "B0");
    mFinder.SetQuery(QStringLiteral("item3"));
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "B3");
    EXPECT_TRUE(mFinder.HasMatch());
    mFinder.SetQuery(QStringLiteral("nothing"));
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "none");
    EXPECT_FALSE(mFinder.HasMatch());
    EXPECT_FALSE(mFinder.MoveSelection(Move::Down));
}

TEST_F(FinderTest, WithoutAQueryArrowsWalkTheFocusedGroupsGrid)
{
    using Move = PanelFinder::Move;
    // No group focused: the first in reading order, B (2 columns, 4 shortcuts).
    const struct
    {
        Move move;
        bool moves;
        const char* selected;
    } steps[] = {
        {Move::Right, true, "B0"}, {Move::Down, true, "B2"},  {Move::Right, true, "B3"},
        {Move::Down, false, "B3"}, {Move::Up, true, "B1"},    {Move::Up, false, "B1"},
        {Move::Left, true, "B0"},  {Move::Left, false, "B0"},
    };
    for (const auto& step : steps) {
        // B's four cells form a 2×2 grid (0 1 over 2 3). Right from nothing takes B0, Down B2,
        // Right B3. Down and a second Up hit the grid's edge and return false, leaving the
        // selection where it was.
        EXPECT_EQ(mFinder.MoveSelection(step.move), step.moves) << step.selected;
        EXPECT_EQ(Selected(), step.selected);
    }
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "B0");
    // Tab from B moves to the next group in reading order, A.
    mFinder.MoveFocus(true);
    EXPECT_EQ(Focused(), "A");
    EXPECT_EQ(Selected(), "none") << "Tab leaves the group's menu to the menu key";
    EXPECT_EQ(Name(mFinder.LaunchTarget(), *this), "none");
    // Moving left into A with no selection lands on its last cell, A2 (A has three shortcuts).
    EXPECT_TRUE(mFinder.MoveSelection(Move::Left));
    EXPECT_EQ(Selected(), "A2") << "into a group from its end";
}

TEST_F(FinderTest, TabGoesRoundTheGroupsWithoutADeadEnd)
{
    // Shift+Tab with no group focused starts from the last one.
    mFinder.MoveFocus(false);
    // Reset is needed so the forward walk below starts from no focus and begins at B.
    EXPECT_EQ(Focused(), "C");
    mFinder.Reset();
    // After C comes B again, so Tab wraps around.
    const char* forward[] = {"B", "A", "C", "B"};
    for (const char* focused : forward) {
        mFinder.MoveFocus(true);
        EXPECT_EQ(Focused(), focused);
    }
    const char* backward[] = {"C", "A", "B"};
    for (const char* focused : backward) {
        mFinder.MoveFocus(false);
        EXPECT_EQ(Focused(), focused);
    }
    // With a query, the group's first match is selected.
    mFinder.SetQuery(QStringLiteral("item1"));
    // The backward walk ended on B, so the next Tab focuses A, and with a query its first match,
    // A1, is selected.
    mFinder.MoveFocus(true);
    EXPECT_EQ(Selected(), "A1");
    mFinder.Reset();
    EXPECT_EQ(Selected(), "none");
    EXPECT_EQ(Focused(), "none");
    EXPECT_TRUE(mFinder.Query().isEmpty());
    // After Reset the query is empty, so every cell matches again, including cell 0 of each group.
    for (const auto& view : mViews)
        EXPECT_TRUE(view->IsMatch(0));
}

TEST_F(FinderTest, AKeystrokeRepaintsOnlyTheCellsWhoseLookChanged)
{
    // With "item1", cell 1 matches in each group; B0, B2, B3, A0, A2 and C0 change their look, and
    // all of them must come in one region.
    mFinder.SetQuery(QStringLiteral("item1"));
    // The icons of every cell but the three Item1 ones (B0 B2 B3, A0 A2, C0), in one area
    // that stays on the grids; neighbours in a row may go as one strip.
    QRegion changed;
    QRegion grids;
    for (LinkGroupView* view : {B(), A(), C()}) {
        for (int i = 0; i < view->GetLinkCount(); ++i) {
            grids += ToQRect(view->GetCellRect(i));
            if (i != 1)
                changed += view->GetCellInk(i);
        }
    }
    ASSERT_EQ(mRepainted.size(), 1u);
    const QRegion& area = mRepainted[0];
    // Every changed cell's ink is inside the repainted area, and the area stays on the group
    // grids.
    EXPECT_TRUE(changed.subtracted(area).isEmpty());
    EXPECT_TRUE(area.subtracted(grids).isEmpty());
    EXPECT_FALSE(area.intersects(B()->GetCellInk(1)));
    EXPECT_FALSE(area.intersects(C()->GetCellInk(1)));

    // Typing on where nothing changes repaints nothing; the selection repaints its cells.
    mRepainted.clear();
    // A trailing space and upper case give the same matches as "item1", so no region is recorded.
    mFinder.SetQuery(QStringLiteral("item1 "));
    mFinder.SetQuery(QStringLiteral("ITEM1"));
    EXPECT_TRUE(mRepainted.empty());
    // Right with no selection selects B1, the first match in reading order. That repaints B1's
    // cell first, then B's whole paint rectangle for the focus frame.
    mFinder.MoveSelection(PanelFinder::Move::Right);
    ASSERT_FALSE(mRepainted.empty());
    EXPECT_EQ(mRepainted.front(), QRegion(ToQRect(B()->GetCellRect(1))));
    EXPECT_EQ(mRepainted.back(), QRegion(ToQRect(B()->GetPaintRect())))
        << "the focus frame comes with it";
}

TEST_F(FinderTest, CellsHiddenUnderAnOpaqueGroupAreNotRepainted)
{
    // D, opaque and last in painting order, lies over B's first row (its one cell over B0).
    const QImage opaque = Testing::SolidImage(10, 50, QColor(0, 200, 0));
    B()->mBackground = &opaque;
    // D has one shortcut and three columns, sits at (10, 10) and is added last, so it paints above
    // the others.
    mDisks.push_back(std::make_unique<GroupOnDisk>(mRoot.path(), "d", &mShell, 1, true, false, 3));
    auto added = std::make_unique<LinkGroupView>();
    LinkGroupView* d = added.get();
    mViews.push_back(d);
    PlaceView(*d, mDisks.back()->mGroup, 10, 10, &opaque);
    mRootView.AddChild(std::move(added));
    // The test depends on this layout: B1's cell lies wholly under D's opaque region, and B2's
    // cell does not.
    ASSERT_TRUE(QRegion(ToQRect(B()->GetCellRect(1))).subtracted(d->GetOpaqueRegion()).isEmpty());
    ASSERT_FALSE(QRegion(ToQRect(B()->GetCellRect(2))).subtracted(d->GetOpaqueRegion()).isEmpty());

    // Under "item3", B0 to B2, D0 and A0 are among the cells that dim. B1 is one of them, but it
    // is hidden, so it must be left out of the repaint.
    mFinder.SetQuery(QStringLiteral("item3"));
    ASSERT_EQ(mRepainted.size(), 1u);
    const QRegion& area = mRepainted[0];
    EXPECT_FALSE(area.intersects(B()->GetCellInk(1))) << "B1 cannot be seen";
    EXPECT_TRUE(area.intersects(B()->GetCellInk(2)));
    EXPECT_TRUE(area.intersects(d->GetCellInk(0)));
    EXPECT_TRUE(area.intersects(A()->GetCellInk(0)));
}

} // namespace
} // namespace Pellavo::Views
