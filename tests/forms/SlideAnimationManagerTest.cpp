// The slide's steps: the tops per tick from shown to hidden and back, the strict comparisons
// at exactly one step to go, and when the panel takes input.

#include "forms/SlideAnimationManager.h"

#include "tests/forms/FakeSlideWindow.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Pellavo::Forms {
namespace {

// The edge button as placed with the default visible height: bottom edge at 5.
constexpr int kEdgeTop = -72;
constexpr int kEdgeHeight = 77;
constexpr int kEdgeBottom = kEdgeTop + kEdgeHeight;

using State = SlideAnimationManager::State;

struct TickResult
{
    int top;
    State state;
    bool completed;
    bool enabled;
};

class SlideTest : public ::testing::Test
{
protected:
    void Place(int panelTop, int panelHeight, State state)
    {
        mPanel.mTop = panelTop;
        mPanel.mHeight = panelHeight;
        mManager.mState = state;
        mManager.SetWindows(&mEdge, &mPanel);
    }

    /** Steps until a slide completes (at most limit ticks) and records every tick. */
    std::vector<TickResult> RunSlide(int limit = 100)
    {
        std::vector<TickResult> ticks;
        for (int i = 0; i < limit; ++i) {
            const bool completed = mManager.Step();
            ticks.push_back({mPanel.mTop, mManager.mState, completed, mPanel.mEnabled});
            if (completed)
                break;
        }
        return ticks;
    }

    static std::vector<int> Tops(const std::vector<TickResult>& ticks)
    {
        std::vector<int> tops;
        for (const TickResult& t : ticks)
            tops.push_back(t.top);
        return tops;
    }

    FakeSlideWindow mEdge{kEdgeTop, kEdgeHeight};
    FakeSlideWindow mPanel{0, 0};
    SlideAnimationManager mManager;
};

TEST_F(SlideTest, StartsShownWithAutoHideAndNoWindows)
{
    SlideAnimationManager manager;
    EXPECT_EQ(manager.mState, SlideAnimationManager::Shown);
    EXPECT_EQ(static_cast<int>(manager.mState), 2);
    EXPECT_TRUE(manager.mIsAutoHideEnabled);
    EXPECT_EQ(manager.mMaster, nullptr);
    EXPECT_EQ(manager.mSlave, nullptr);
}

TEST_F(SlideTest, HeightSixHundredHidesInFourTicksAndShowsInOne)
{
    Place(kEdgeBottom, 600, SlideAnimationManager::Shown);
    const auto hide = RunSlide();
    EXPECT_EQ(Tops(hide), (std::vector<int>{-195, -395, -595, -610}));
    ASSERT_EQ(hide.size(), 4u);
    for (std::size_t i = 0; i + 1 < hide.size(); ++i) {
        EXPECT_EQ(hide[i].state, SlideAnimationManager::Hiding) << "tick " << i;
        EXPECT_FALSE(hide[i].completed) << "tick " << i;
        EXPECT_FALSE(hide[i].enabled) << "tick " << i;
    }
    EXPECT_EQ(hide.back().state, SlideAnimationManager::Hidden);
    EXPECT_TRUE(hide.back().completed);
    EXPECT_FALSE(hide.back().enabled) << "the landing tick leaves the panel disabled";

    const auto show = RunSlide();
    ASSERT_EQ(show.size(), 1u);
    EXPECT_EQ(show[0].top, kEdgeBottom);
    EXPECT_EQ(show[0].state, SlideAnimationManager::Shown);
    EXPECT_TRUE(show[0].completed);
    EXPECT_TRUE(show[0].enabled);
}

TEST_F(SlideTest, TallPanelShowsInStepsOfEightHundred)
{
    // Hidden top of a 2000-pixel panel: -2010; 2015 to go.
    Place(-2010, 2000, SlideAnimationManager::Hidden);
    const auto show = RunSlide();
    EXPECT_EQ(Tops(show), (std::vector<int>{-1210, -410, kEdgeBottom}));
    ASSERT_EQ(show.size(), 3u);
    EXPECT_EQ(show[0].state, SlideAnimationManager::Showing);
    EXPECT_FALSE(show[0].enabled);
    EXPECT_FALSE(show[1].enabled);
    EXPECT_TRUE(show[2].enabled);
    EXPECT_EQ(show[2].state, SlideAnimationManager::Shown);
}

struct DistanceCase
{
    const char* name;
    int distance;
    int ticks;
};

// floor(d / 800) + 1 ticks down, floor(d / 200) + 1 up: exactly one step to go is one more
// full step, then a landing.
TEST_F(SlideTest, ShowTicksFollowTheStrictComparison)
{
    const DistanceCase cases[] = {
        {"already there", 0, 1},     {"one short of a step", 799, 1}, {"exactly a step", 800, 2},
        {"one past a step", 801, 2}, {"two steps", 1600, 3},          {"just under three", 2399, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(kEdgeBottom - c.distance, 100, SlideAnimationManager::Hidden);
        const auto show = RunSlide();
        EXPECT_EQ(static_cast<int>(show.size()), c.ticks);
        EXPECT_EQ(show.back().top, kEdgeBottom);
        EXPECT_EQ(show.back().state, SlideAnimationManager::Shown);
    }
}

TEST_F(SlideTest, HideTicksFollowTheStrictComparison)
{
    const DistanceCase cases[] = {
        {"already there", 0, 1},     {"one short of a step", 199, 1}, {"exactly a step", 200, 2},
        {"one past a step", 201, 2}, {"two steps", 400, 3},           {"many steps", 1000, 6},
    };
    constexpr int height = 300;
    constexpr int hiddenTop = -10 - height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(hiddenTop + c.distance, height, SlideAnimationManager::Shown);
        const auto hide = RunSlide();
        EXPECT_EQ(static_cast<int>(hide.size()), c.ticks);
        EXPECT_EQ(hide.back().top, hiddenTop);
        EXPECT_EQ(hide.back().state, SlideAnimationManager::Hidden);
    }
}

// The button hangs from a screen whose top edge is at 56 (beside a taller one): the panel
// hides above that edge, not above the top of the whole desktop.
TEST_F(SlideTest, HidesAboveTheTopEdgeOfTheButtonsScreen)
{
    constexpr int screenTop = 56;
    mEdge.mTop = screenTop + kEdgeTop;
    Place(screenTop + kEdgeBottom, 600, SlideAnimationManager::Shown);
    mManager.mScreenTop = screenTop;
    const auto hide = RunSlide();
    EXPECT_EQ(Tops(hide), (std::vector<int>{-139, -339, -539, screenTop - 610}));
    const auto show = RunSlide();
    EXPECT_EQ(Tops(show), (std::vector<int>{screenTop + kEdgeBottom}));
}

TEST_F(SlideTest, ExactlyOneStepToGoTakesAFullStepThenLands)
{
    Place(kEdgeBottom - 800, 100, SlideAnimationManager::Hidden);
    EXPECT_FALSE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, kEdgeBottom);
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Showing) << "on the target, not yet landed";
    EXPECT_FALSE(mPanel.mEnabled);
    EXPECT_TRUE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, kEdgeBottom);
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Shown);
    EXPECT_TRUE(mPanel.mEnabled);

    Place(-110 + 200, 100, SlideAnimationManager::Shown);
    EXPECT_FALSE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, -110);
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Hiding);
    EXPECT_TRUE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, -110);
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Hidden);
}

TEST_F(SlideTest, PanelOffTheOtherSideLandsInOneTick)
{
    struct Case
    {
        const char* name;
        int top;
        State state;
        int landing;
    };
    const Case cases[] = {
        {"stored below the edge, showing", 300, SlideAnimationManager::Hidden, kEdgeBottom},
        {"far below, showing", INT_MAX, SlideAnimationManager::Hidden, kEdgeBottom},
        {"above its hidden place, hiding", -5000, SlideAnimationManager::Shown, -110},
        {"far above, hiding", INT_MIN, SlideAnimationManager::Shown, -110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.top, 100, c.state);
        EXPECT_TRUE(mManager.Step());
        EXPECT_EQ(mPanel.mTop, c.landing);
    }
}

TEST_F(SlideTest, FarAboveTheTargetShowingMovesDownWithoutOverflow)
{
    Place(INT_MIN, 100, SlideAnimationManager::Hidden);
    EXPECT_FALSE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, INT_MIN + 800);
}

TEST_F(SlideTest, OneTickHideLeavesTheEnabledFlagAlone)
{
    Place(-110 + 199, 100, SlideAnimationManager::Shown);
    mPanel.mEnabled = true;
    EXPECT_TRUE(mManager.Step());
    EXPECT_TRUE(mPanel.mEnabled);
}

TEST_F(SlideTest, LeftAndSizeNeverChange)
{
    Place(kEdgeBottom, 600, SlideAnimationManager::Shown);
    RunSlide();
    RunSlide();
    EXPECT_EQ(mPanel.mHeight, 600);
    EXPECT_EQ(mEdge.mTop, kEdgeTop);
    EXPECT_EQ(mEdge.mHeight, kEdgeHeight);
}

TEST_F(SlideTest, TargetFollowsTheEdgeButtonsBottom)
{
    mEdge.mTop = 20 - kEdgeHeight; // a visible height of 20
    Place(-610, 600, SlideAnimationManager::Hidden);
    EXPECT_TRUE(mManager.Step());
    EXPECT_EQ(mPanel.mTop, 20);
}

TEST(SlideWithoutWindows, StepLogsAndStopsWithoutChangingTheState)
{
    Testing::LogCapture log;
    SlideAnimationManager manager;
    EXPECT_TRUE(manager.Step());
    EXPECT_EQ(manager.mState, SlideAnimationManager::Shown);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ERR SlideAnimationManager::Step # no windows to slide"}));
}

} // namespace
} // namespace Pellavo::Forms
