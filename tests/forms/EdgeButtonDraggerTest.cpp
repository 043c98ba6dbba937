// The edge button's press, sideways drag and click-to-toggle, with cursor positions as the
// window would read them.

#include "forms/EdgeButtonDragger.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pellavo::Forms {
namespace {

using Views::TPoint;

// Press point near the top of the screen; every case measures its cursor offsets from here.
constexpr TPoint kPress{600, 3};

// Each axis is checked on its own: 4 pixels on both axes stays a press, while 5 on either, as in
// (-4, 5), starts a drag; the move that starts it returns 0 and only then records the cursor as
// the drag's last position.
TEST(EdgeButtonDragger, DragStartsOnlyBeyondFourPixelsAndMovesNothingThen)
{
    struct Case
    {
        int dx;
        int dy;
        bool drags;
    };
    const Case cases[] = {
        {4, 0, false}, {-4, 0, false}, {0, 4, false}, {0, -4, false}, {4, -4, false},
        {5, 0, true},  {-5, 0, true},  {0, 5, true},  {0, -5, true},  {-4, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EdgeButtonDragger dragger;
        dragger.Press(kPress, Qt::LeftButton);
        const TPoint p{kPress.x + c.dx, kPress.y + c.dy};
        EXPECT_EQ(dragger.Move(p, true), 0);
        EXPECT_EQ(dragger.mIsDragging, c.drags);
        EXPECT_EQ(dragger.mLastDragPos, c.drags ? p : kPress);
    }
}

// Each step returns only the x change since the last recorded position, e.g. 615 to 590 gives -25
// and 590 to -50 gives -640, while a change in y alone returns 0.
TEST(EdgeButtonDragger, DraggingMovesByTheHorizontalDifferenceOnly)
{
    EdgeButtonDragger dragger;
    dragger.Press(kPress, Qt::LeftButton);
    struct Step
    {
        TPoint cursor;
        int dx;
    };
    const Step steps[] = {
        {{603, 3}, 0},     // within the threshold
        {{605, 3}, 0},     // starts the drag, still nothing moves
        {{615, 3}, 10},    // right
        {{615, 40}, 0},    // straight down: the top never changes
        {{590, 80}, -25},  // left and down
        {{-50, 80}, -640}, // off the screen's left edge: not limited
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.cursor.x) + "," + std::to_string(s.cursor.y));
        EXPECT_EQ(dragger.Move(s.cursor, true), s.dx);
    }
}

// A move that reports the left button up neither starts nor continues a drag: after a right press
// nothing is recorded, and during a drag the last position stays at 610, so the move to 650
// returns 0 and is lost.
TEST(EdgeButtonDragger, MovesWithoutTheLeftButtonDoNothing)
{
    EdgeButtonDragger dragger;
    dragger.Press(kPress, Qt::RightButton);
    EXPECT_EQ(dragger.Move({700, 3}, false), 0);
    EXPECT_FALSE(dragger.mIsDragging);
    EXPECT_EQ(dragger.mLastDragPos, kPress);

    dragger.Press(kPress, Qt::LeftButton);
    dragger.Move({610, 3}, true);
    ASSERT_TRUE(dragger.mIsDragging);
    EXPECT_EQ(dragger.Move({650, 3}, false), 0);
    EXPECT_EQ(dragger.mLastDragPos, (TPoint{610, 3}));
}

// The button passed to Release does not matter; a right or middle release ends a left drag just as
// a left release does.
TEST(EdgeButtonDragger, ReleaseOfAnyButtonEndsTheDrag)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        EdgeButtonDragger dragger;
        dragger.Press(kPress, Qt::LeftButton);
        dragger.Move({620, 3}, true);
        ASSERT_TRUE(dragger.mIsDragging);
        dragger.Release({620, 3}, button);
        EXPECT_FALSE(dragger.mIsDragging);
        EXPECT_EQ(dragger.Move({640, 3}, true), 0) << "a new drag needs the threshold again";
    }
}

// Toggling depends only on the release landing on the press pixel, not on the path: a drag that
// returned to 600,3 still toggles, while one pixel off on either axis does not.
TEST(EdgeButtonDragger, LeftReleaseAtThePressPixelToggles)
{
    struct Case
    {
        const char* name;
        std::vector<TPoint> moves;
        TPoint release;
        bool toggles;
    };
    const Case cases[] = {
        {"no move", {}, kPress, true},
        {"3 pixels and back", {{603, 3}}, kPress, true},
        {"a drag that came back", {{620, 3}, {600, 3}}, kPress, true},
        {"one pixel right", {}, {601, 3}, false},
        {"one pixel up", {}, {600, 2}, false},
        {"the end of a drag", {{620, 3}}, {620, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeButtonDragger dragger;
        dragger.Press(kPress, Qt::LeftButton);
        for (TPoint p : c.moves)
            dragger.Move(p, true);
        EXPECT_EQ(dragger.Release(c.release, Qt::LeftButton), c.toggles);
    }
}

// The first left click toggles so that each case starts from the same state; the second press then
// fails on its button or on the double-click flag.
TEST(EdgeButtonDragger, OnlyASingleLeftPressToggles)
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
        EdgeButtonDragger dragger;
        dragger.Press(kPress, Qt::LeftButton);
        EXPECT_TRUE(dragger.Release(kPress, Qt::LeftButton));
        dragger.Press(kPress, c.button, c.doubleClick);
        EXPECT_FALSE(dragger.Release(kPress, c.button));
    }
}

// The left release logs a Click line before MouseUp even though it ends a drag and returns no
// toggle, while the right-button pair logs only MouseDown and MouseUp.
TEST(EdgeButtonDragger, HandlersWriteTheirUserLinesClickBeforeRelease)
{
    Testing::LogCapture log;
    const std::string user = Corvex::Common::Logging::kUserMarker;
    EdgeButtonDragger dragger;
    dragger.Press(kPress, Qt::LeftButton);
    dragger.Move({620, 3}, true);
    dragger.Release({620, 3}, Qt::LeftButton);
    dragger.Press(kPress, Qt::RightButton);
    dragger.Release(kPress, Qt::RightButton);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "INF TEdgeForm::FormMouseDown # " + user,
                               "INF TEdgeForm::FormClick # " + user,
                               "INF TEdgeForm::FormMouseUp # " + user,
                               "INF TEdgeForm::FormMouseDown # " + user,
                               "INF TEdgeForm::FormMouseUp # " + user,
                           }));
}

} // namespace
} // namespace Pellavo::Forms
