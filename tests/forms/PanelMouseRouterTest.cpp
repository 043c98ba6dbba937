// The panel's mouse state machine against a root view that records what reaches it: the drag
// threshold, the calls on the move that starts a drag, the reset on release, the click rule.

#include "forms/PanelMouseRouter.h"

#include "tests/support/LogCapture.h"
#include "views/DragDropManager.h"
#include "views/ElementViewBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pellavo::Forms {
namespace {

using Views::DragArgs;
using Views::MouseArgs;
using Views::TPoint;

// Formats one recorded call as its name, a space and "x,y", so Call("BeginDrag", {100, 200}) gives
// "BeginDrag 100,200"; the root and the router callbacks both use this format, so whole sequences
// compare as string vectors.
std::string Call(const char* name, TPoint p)
{
    return std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
}

// Records the input that reaches the root, and checks that every record names the window.
class RecordingRoot final : public Views::ElementViewBase
{
public:
    RecordingRoot(std::vector<std::string>& calls, QWidget* window) : mCalls(calls), mWindow(window)
    {}

    // Each override records only the name and point. Mouse and drag args bring their own window,
    // which Record checks against the one given to the router; DropLink and ShowContextMenu bring
    // none, so they pass mWindow.
    void Click(const MouseArgs& e) override { Record("Click", e.Point, e.Window); }
    void MouseMove(const MouseArgs& e) override { Record("MouseMove", e.Point, e.Window); }
    void BeginDrag(const DragArgs& e) override { Record("BeginDrag", e.Point, e.Window); }
    void DragMove(const DragArgs& e) override { Record("DragMove", e.Point, e.Window); }
    void EndDrag(const DragArgs& e) override { Record("EndDrag", e.Point, e.Window); }
    void DropLink(QString /*path*/, TPoint point) override { Record("DropLink", point, mWindow); }
    void ShowContextMenu(int x, int y) override { Record("ShowContextMenu", {x, y}, mWindow); }

private:
    // EXPECT_EQ marks a failure but does not return, so the call is still appended and the
    // sequence checks still see it.
    void Record(const char* name, TPoint p, QWidget* window)
    {
        EXPECT_EQ(window, mWindow) << name;
        mCalls.push_back(Call(name, p));
    }

    // A reference into the fixture's list, so root calls and router callback calls are interleaved
    // in one ordered record.
    std::vector<std::string>& mCalls;
    QWidget* mWindow;
};

class RouterTest : public ::testing::Test
{
protected:
    // Routes the three router callbacks into the same list the root writes to, so tests can check
    // order across both, such as BringToFront coming before BeginDrag.
    RouterTest()
    {
        mRouter.mOnBringToFront = [this](TPoint p) { mCalls.push_back(Call("BringToFront", p)); };
        mRouter.mOnRequestToHide = [this] { mCalls.push_back("RequestToHide"); };
        mRouter.mOnBusyCursor = [this](bool busy) {
            mCalls.push_back(busy ? "BusyCursor on" : "BusyCursor off");
        };
    }

    // rfind with position 0 can only match at the start, so this counts the entries that begin
    // with prefix.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& c : mCalls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // The press point for every test; thresholds and the click pixel are measured from it.
    static constexpr TPoint kPress{100, 200};

    std::vector<std::string> mCalls;
    // Only compared, never used as a widget: the router passes it through untouched.
    int mWindowStandIn = 0;
    QWidget* mWindow = reinterpret_cast<QWidget*>(&mWindowStandIn);
    // Members are initialized in declaration order, so mCalls and mWindow exist before mRoot and
    // mRouter are built from them.
    RecordingRoot mRoot{mCalls, mWindow};
    Views::DragDropManager mDragDrop;
    PanelMouseRouter mRouter{mRoot, mDragDrop, mWindow};
};

// The threshold is per axis and not a distance: {4, 4} is about 5.66 pixels away yet stays a plain
// move, while {4, 5} or 5 on one axis starts a drag.
TEST_F(RouterTest, DragStartsOnlyBeyondFourPixelsOnEitherAxis)
{
    struct Case
    {
        int dx;
        int dy;
        bool drags;
    };
    const Case cases[] = {
        {4, 0, false},   {0, 4, false}, {-4, 0, false}, {0, -4, false}, {4, 4, false},
        {-4, -4, false}, {5, 0, true},  {0, 5, true},   {-5, 0, true},  {0, -5, true},
        {4, 5, true},    {5, -4, true}, {40, 0, true},
    };
    // Each case clears the record, presses, makes one move with the left button held, then
    // releases at {0, 0} to return the router to idle before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        mCalls.clear();
        mRouter.Press(kPress, Qt::LeftButton);
        mRouter.Move({kPress.x + c.dx, kPress.y + c.dy}, true);
        EXPECT_EQ(mRouter.IsDragging(), c.drags);
        // Exactly one of BeginDrag or MouseMove: the move that crosses the threshold is not also
        // forwarded as a plain move.
        EXPECT_EQ(Count("BeginDrag"), c.drags ? 1 : 0);
        EXPECT_EQ(Count("MouseMove"), c.drags ? 0 : 1);
        mRouter.Release({0, 0}, Qt::LeftButton);
    }
}

// {102, 203} is 2 and 3 pixels off, so it is a MouseMove. {110, 200} is 10 off in x, so it brings
// the panel to front and begins the drag at the press point 100,200 and not at the current point,
// then sends DragMove twice at 110,200. The last move sends one DragMove.
TEST_F(RouterTest, FirstMoveBeyondBringsToFrontBeginsOnceAndMovesTwice)
{
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Move({102, 203}, true);
    mRouter.Move({110, 200}, true);
    mRouter.Move({130, 210}, true);
    EXPECT_EQ(mCalls, (std::vector<std::string>{
                          "MouseMove 102,203",
                          "BringToFront 100,200",
                          "BeginDrag 100,200",
                          "DragMove 110,200",
                          "DragMove 110,200",
                          "DragMove 130,210",
                      }));
}

TEST_F(RouterTest, ReleaseEndsTheDragResetsTheHolderAndReturnsToIdle)
{
    // The drag-drop manager is loaded first, so the checks after the release can see the release
    // clear it.
    mDragDrop.SetData(&mRoot);
    mDragDrop.SetDataType(Views::kDragTypeLinkGroup);
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Move({120, 200}, true);
    mCalls.clear();
    // The drag ends at the release point, and MouseDownPos then holds 125,190 instead of the press
    // point.
    mRouter.Release({125, 190}, Qt::LeftButton);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"EndDrag 125,190"}));
    EXPECT_FALSE(mRouter.IsMouseDown());
    EXPECT_FALSE(mRouter.IsDragging());
    EXPECT_EQ(mRouter.MouseDownPos(), (TPoint{125, 190}));
    EXPECT_FALSE(mDragDrop.IsDragging());
    EXPECT_EQ(mDragDrop.GetDataType(), "");

    // Idle again: a move with the left button held (pressed outside the panel) is a plain move.
    mCalls.clear();
    // With no press on record, a held left button alone does not resume the drag.
    mRouter.Move({300, 300}, true);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"MouseMove 300,300"}));
}

TEST_F(RouterTest, ReleaseOfAnyButtonResetsTheHolderEvenWithoutADrag)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Set again on each round because the previous release cleared them.
        mDragDrop.SetData(&mRoot);
        mDragDrop.SetDataType(Views::kDragTypeLinkItem);
        mRouter.Press(kPress, button);
        mRouter.Release({1, 1}, button);
        EXPECT_FALSE(mRouter.IsMouseDown());
        EXPECT_FALSE(mDragDrop.IsDragging());
        EXPECT_EQ(mDragDrop.GetDataType(), "");
    }
    // Counted over the whole loop: without a BeginDrag, no release sends EndDrag.
    EXPECT_EQ(Count("EndDrag"), 0);
}

TEST_F(RouterTest, RightButtonPressNeverStartsADrag)
{
    // A right press followed by a move 50 pixels away gives one MouseMove and no drag. The release
    // adds nothing, since only the left button clicks.
    mRouter.Press(kPress, Qt::RightButton);
    mRouter.Move({150, 250}, false);
    EXPECT_FALSE(mRouter.IsDragging());
    mRouter.Release({150, 250}, Qt::RightButton);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"MouseMove 150,250"}));
    EXPECT_FALSE(mRouter.IsMouseDown());
}

TEST_F(RouterTest, DragLeavesOffWhenTheLeftButtonIsNoLongerHeld)
{
    // The drag begins at {120, 200}. The next move has the left button up, so it is a plain
    // MouseMove, yet IsDragging stays true.
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Move({120, 200}, true);
    mCalls.clear();
    mRouter.Move({130, 200}, false);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"MouseMove 130,200"}));
    EXPECT_TRUE(mRouter.IsDragging()) << "only a release ends the drag";
}

// A click needs the release at exactly the press pixel, and no move may cross the threshold in
// between. A 3-pixel wobble that comes back still clicks; a release one pixel off does not. A
// click runs BusyCursor on, RequestToHide, Click at the press point, then BusyCursor off.
TEST_F(RouterTest, ClickAtThePressPixelAsksToHideThenClicks)
{
    struct Case
    {
        const char* name;
        std::vector<TPoint> moves;
        TPoint release;
        bool clicks;
    };
    const Case cases[] = {
        {"no move", {}, kPress, true},
        {"wobbled 3 pixels and back", {{103, 200}, {100, 197}}, kPress, true},
        {"one pixel right", {}, {101, 200}, false},
        {"one pixel down", {}, {100, 201}, false},
        {"moved 4 pixels and released there", {{104, 200}}, {104, 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mCalls.clear();
        mRouter.Press(kPress, Qt::LeftButton);
        for (TPoint p : c.moves)
            mRouter.Move(p, true);
        // Cleared again so the wobble's MouseMove records drop out and only what the release
        // causes is compared.
        mCalls.clear();
        mRouter.Release(c.release, Qt::LeftButton);
        if (c.clicks) {
            EXPECT_EQ(mCalls, (std::vector<std::string>{"BusyCursor on", "RequestToHide",
                                                        "Click 100,200", "BusyCursor off"}));
        } else {
            EXPECT_TRUE(mCalls.empty());
        }
        EXPECT_EQ(Count("BeginDrag"), 0);
    }
}

// A drag that comes back to the press pixel still clicks, and the click with its busy-cursor
// bracket comes before EndDrag.
TEST_F(RouterTest, DragEndingAtThePressPixelClicksBeforeItEnds)
{
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Move({120, 200}, true);
    mRouter.Move(kPress, true);
    mCalls.clear();
    mRouter.Release(kPress, Qt::LeftButton);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"BusyCursor on", "RequestToHide", "Click 100,200",
                                                "BusyCursor off", "EndDrag 100,200"}));
}

TEST_F(RouterTest, OnlyASingleLeftPressMakesAClick)
{
    struct Case
    {
        const char* name;
        Qt::MouseButton button;
        bool doubleClick;
    };
    const Case cases[] = {
        {"right button", Qt::RightButton, false},
        {"middle button", Qt::MiddleButton, false},
        {"second press of a double-click", Qt::LeftButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full left click comes first, so the double-click case's second press really follows a
        // click; the record is then cleared so only the second press and release are checked.
        mRouter.Press(kPress, Qt::LeftButton);
        mRouter.Release(kPress, Qt::LeftButton);
        mCalls.clear();
        // The third argument marks the press as the second of a double-click; the other cases pass
        // false, so only their button keeps them from clicking.
        mRouter.Press(kPress, c.button, c.doubleClick);
        mRouter.Release(kPress, c.button);
        EXPECT_TRUE(mCalls.empty());
        EXPECT_FALSE(mRouter.IsMouseDown());
    }
}

TEST_F(RouterTest, RightPressDuringALeftPressKeepsTheClick)
{
    // The left button's click belongs to its own release, whatever other buttons do meanwhile.
    mRouter.Press(kPress, Qt::LeftButton);
    // The right press and release in between leave the left press on record, so the left release
    // still produces exactly one click.
    mRouter.Press(kPress, Qt::RightButton);
    mRouter.Release(kPress, Qt::RightButton);
    mRouter.Release(kPress, Qt::LeftButton);
    EXPECT_EQ(Count("Click"), 1);
}

TEST_F(RouterTest, EmptySlotsAreSkipped)
{
    // With all three callbacks empty, the router skips them. The click shrinks to Click alone, and
    // the drag start loses BringToFront but keeps BeginDrag and two DragMoves.
    mRouter.mOnBringToFront = nullptr;
    mRouter.mOnRequestToHide = nullptr;
    mRouter.mOnBusyCursor = nullptr;
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Release(kPress, Qt::LeftButton);
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Move({120, 200}, true);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Click 100,200", "BeginDrag 100,200",
                                                "DragMove 120,200", "DragMove 120,200"}));
}

TEST_F(RouterTest, ContextMenuGoesToTheRootAndLeavesTheStateAlone)
{
    // The pending right press stays on record after the menu is routed to the root, so IsMouseDown
    // remains true.
    mRouter.Press(kPress, Qt::RightButton);
    mRouter.ContextMenu({40, 50});
    EXPECT_EQ(mCalls, (std::vector<std::string>{"ShowContextMenu 40,50"}));
    EXPECT_TRUE(mRouter.IsMouseDown());
}

TEST_F(RouterTest, HandlersWriteTheirUserLinesClickBeforeRelease)
{
    Testing::LogCapture log;
    const std::string user = Corvex::Common::Logging::kUserMarker;
    mRouter.Press(kPress, Qt::LeftButton);
    // The move to {101, 200} stays under the threshold and adds no handler line. The release at
    // the press pixel logs FormClick before FormMouseUp, and the right-button pair logs no
    // FormClick.
    mRouter.Move({101, 200}, true);
    mRouter.Release(kPress, Qt::LeftButton);
    mRouter.Press(kPress, Qt::RightButton);
    mRouter.Release(kPress, Qt::RightButton);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "INF TMainForm::FormMouseDown # " + user,
                               "INF TMainForm::FormClick # " + user,
                               "INF TMainForm::FormMouseUp # " + user,
                               "INF TMainForm::FormMouseDown # " + user,
                               "INF TMainForm::FormMouseUp # " + user,
                           }));
}

TEST_F(RouterTest, ClickIsTracedAsItsOwnHandler)
{
    // At debug level, each handler also writes enter and exit lines around its user line.
    Testing::LogCapture log(Corvex::Common::Logging::kLevelDebug);
    mRouter.Press(kPress, Qt::LeftButton);
    mRouter.Release(kPress, Qt::LeftButton);
    std::vector<std::string> heads;
    // Each line is cut after " # " and tagged enter, exit or user, so the check covers the order
    // of handlers and their parts without the rest of the text.
    for (const std::string& line : log.Lines())
        heads.push_back(line.substr(0, line.find(" # ") + 3) +
                        (line.find("# EnterFunc") != std::string::npos  ? "enter"
                         : line.find("# ExitFunc") != std::string::npos ? "exit"
                                                                        : "user"));
    // FormClick gets its own enter and exit, between MouseDown's exit and MouseUp's enter, and is
    // not nested inside either.
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "DBG TMainForm::FormMouseDown # enter",
                         "INF TMainForm::FormMouseDown # user",
                         "DBG TMainForm::FormMouseDown # exit",
                         "DBG TMainForm::FormClick # enter",
                         "INF TMainForm::FormClick # user",
                         "DBG TMainForm::FormClick # exit",
                         "DBG TMainForm::FormMouseUp # enter",
                         "INF TMainForm::FormMouseUp # user",
                         "DBG TMainForm::FormMouseUp # exit",
                     }));
}

} // namespace
} // namespace Pellavo::Forms
