// Where the button and the panel show for the screens there are: one screen, two side by
// side, two of different heights, a screen unplugged, a resolution dropped and restored.

#include "forms/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.left() << ',' << r.top() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << p.x() << ',' << p.y();
}
QT_END_NAMESPACE

namespace Pellavo::Forms {
namespace {

constexpr QSize kButton(100, 77);

const QRect kWide(0, 0, 1920, 1080);
// Right of the wide one, its bottom edge level with the wide one's.
const QRect kRightLower(1920, 56, 1280, 1024);
const QRect kRight(1920, 0, 1280, 1024);
const QRect kBelowWide(0, 1080, 1920, 1080);
const QRect kFull(0, 0, 1280, 1024);
const QRect kShrunk(0, 0, 1024, 768);

struct PlacementCase
{
    const char* name;
    std::vector<QRect> screens;
    int storedX;
    QRect storedPanel;
    int visibleHeight;
    QPoint button;
    QRect panel;
};

class ScreenPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(ScreenPlacementTest, PlacesTheButtonAndThePanelForDisplay)
{
    const PlacementCase& c = GetParam();
    const ScreenPlacement placement(c.screens);
    EXPECT_EQ(placement.ButtonTopLeft(c.storedX, kButton, c.visibleHeight), c.button);
    EXPECT_EQ(placement.PanelRect(c.storedX, c.storedPanel, c.visibleHeight), c.panel);
    // The panel shows right below the button, on the same screen.
    EXPECT_EQ(placement.ScreenTop(c.storedX) + c.visibleHeight, c.button.y() + kButton.height());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlacementTest,
    ::testing::Values(
        // The stored places as they are whenever they fit.
        PlacementCase{
            "OneScreen", {kWide}, 300, {100, 0, 1000, 600}, 5, {300, -72}, {100, 0, 1000, 600}},
        PlacementCase{"OneScreenOtherVisibleHeight",
                      {kWide},
                      300,
                      {100, 0, 1000, 600},
                      20,
                      {300, -57},
                      {100, 0, 1000, 600}},
        // A left edge inside the screen is kept, however little of the button shows.
        PlacementCase{"PartlyOverTheRightEdge",
                      {kWide},
                      1900,
                      {100, 0, 1000, 600},
                      5,
                      {1900, -72},
                      {100, 0, 1000, 600}},
        PlacementCase{
            "LeftOfTheScreen", {kWide}, -50, {-30, 0, 1000, 600}, 5, {0, -72}, {0, 0, 1000, 600}},
        PlacementCase{"TallerThanTheScreen",
                      {kWide},
                      300,
                      {100, 0, 1000, 1200},
                      5,
                      {300, -72},
                      {100, 0, 1000, 1075}},
        PlacementCase{"WiderThanTheScreen",
                      {kShrunk},
                      300,
                      {100, 0, 1200, 600},
                      5,
                      {300, -72},
                      {0, 0, 1024, 600}},
        // Two side by side: the button hangs from the screen holding its column, the panel
        // shows inside that screen.
        PlacementCase{"TwoSideBySideOnTheLeft",
                      {kWide, kRight},
                      300,
                      {100, 0, 1000, 600},
                      5,
                      {300, -72},
                      {100, 0, 1000, 600}},
        PlacementCase{"TwoSideBySideOnTheRight",
                      {kRight, kWide},
                      2500,
                      {2100, 0, 1000, 600},
                      5,
                      {2500, -72},
                      {2100, 0, 1000, 600}},
        PlacementCase{"TwoSideBySidePanelStoredOnTheOther",
                      {kWide, kRight},
                      2500,
                      {100, 0, 1000, 600},
                      5,
                      {2500, -72},
                      {1920, 0, 1000, 600}},
        PlacementCase{"TwoSideBySideFirstColumnOfTheRight",
                      {kWide, kRight},
                      1920,
                      {100, 0, 1000, 600},
                      5,
                      {1920, -72},
                      {1920, 0, 1000, 600}},
        PlacementCase{"RightOfBoth",
                      {kWide, kRight},
                      4000,
                      {100, 0, 1000, 600},
                      5,
                      {3100, -72},
                      {1920, 0, 1000, 600}},
        PlacementCase{"LeftOfBoth",
                      {kRight, kWide},
                      -500,
                      {100, 0, 1000, 600},
                      5,
                      {0, -72},
                      {100, 0, 1000, 600}},
        // Of different heights: the button hangs from the top edge of its own screen.
        PlacementCase{"DifferentHeightsOnTheLower",
                      {kWide, kRightLower},
                      2500,
                      {2100, 56, 1000, 1050},
                      5,
                      {2500, 56 + 5 - 77},
                      {2100, 56, 1000, 1019}},
        PlacementCase{"DifferentHeightsOnTheTaller",
                      {kWide, kRightLower},
                      1000,
                      {100, 0, 1000, 1050},
                      5,
                      {1000, -72},
                      {100, 0, 1000, 1050}},
        // One above the other: the upper one, so nothing of the button shows on another.
        PlacementCase{"StackedTakesTheUpper",
                      {kBelowWide, kWide},
                      300,
                      {100, 0, 1000, 600},
                      5,
                      {300, -72},
                      {100, 0, 1000, 600}},
        // The right screen unplugged: onto the nearest one, wholly inside it.
        PlacementCase{"RightScreenUnplugged",
                      {kWide},
                      2500,
                      {2100, 0, 1000, 600},
                      5,
                      {1820, -72},
                      {920, 0, 1000, 600}},
        PlacementCase{"RightScreenPluggedBack",
                      {kWide, kRight},
                      2500,
                      {2100, 0, 1000, 600},
                      5,
                      {2500, -72},
                      {2100, 0, 1000, 600}},
        // The resolution dropped, then restored.
        PlacementCase{"ResolutionDropped",
                      {kShrunk},
                      1200,
                      {50, -910, 1200, 900},
                      5,
                      {924, -72},
                      {0, -910, 1024, 763}},
        PlacementCase{"ResolutionRestored",
                      {kFull},
                      1200,
                      {50, -910, 1200, 900},
                      5,
                      {1200, -72},
                      {50, -910, 1200, 900}},
        // Without screens nothing is known: everything as stored.
        PlacementCase{
            "NoScreens", {}, 5000, {-300, 7, 5000, 4000}, 5, {5000, -72}, {-300, 7, 5000, 4000}},
        PlacementCase{"EmptyScreensIgnored",
                      {QRect(0, 0, 0, 0), kShrunk},
                      1500,
                      {100, 0, 1000, 600},
                      5,
                      {924, -72},
                      {24, 0, 1000, 600}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

} // namespace
} // namespace Pellavo::Forms
