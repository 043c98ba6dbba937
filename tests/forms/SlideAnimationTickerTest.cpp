// The slide timer's ticks: the timer stops exactly when a slide completes, every completed
// hide (and no show) is announced once, and each tick writes its timer line.

#include "forms/SlideAnimationTicker.h"
#include "forms/ISlideTimer.h"
#include "forms/SlideAnimationManager.h"

#include "tests/forms/FakeSlideWindow.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pellavo::Forms {
namespace {

using namespace Corvex::Common::Logging;

// A timer that never fires by itself: the test ticks while it is enabled.
class ManualTimer final : public ISlideTimer
{
public:
    void Enable() override { mEnabled = true; }
    void Disable() override
    {
        mEnabled = false;
        ++mDisables;
    }

    bool mEnabled = false;
    int mDisables = 0;
};

class TickerTest : public ::testing::Test
{
protected:
    TickerTest()
    {
        mManager.SetWindows(&mEdge, &mPanel);
        mTicker.mOnHideCompleted = [this] {
            mEvents.push_back(mTimer.mEnabled ? "hide completed, timer on"
                                              : "hide completed, timer off");
        };
    }

    /** Enables the timer and ticks while it stays on; answers the number of ticks. */
    int RunTimer()
    {
        mTimer.Enable();
        int ticks = 0;
        while (mTimer.mEnabled && ticks < 100) {
            const bool stays = mTicker.Tick();
            ++ticks;
            EXPECT_EQ(stays, mTimer.mEnabled) << "tick " << ticks;
            mEvents.push_back(std::string(stays ? "tick" : "last tick") + " " +
                              std::to_string(mPanel.mTop));
        }
        return ticks;
    }

    FakeSlideWindow mEdge{-72, 77};
    FakeSlideWindow mPanel{5, 600};
    SlideAnimationManager mManager;
    ManualTimer mTimer;
    SlideAnimationTicker mTicker{mManager, mTimer};
    std::vector<std::string> mEvents;
};

TEST_F(TickerTest, StartUpHidesThenAClickShows)
{
    EXPECT_EQ(RunTimer(), 4);
    EXPECT_EQ(mTimer.mDisables, 1);
    EXPECT_EQ(RunTimer(), 1);
    EXPECT_EQ(mTimer.mDisables, 2);
    // A tick's own entry follows what it announced while it ran.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"tick -195", "tick -395", "tick -595",
                                                 "hide completed, timer off", "last tick -610",
                                                 "last tick 5"}))
        << "the hide is announced after the timer stops, the show is not announced";
}

TEST_F(TickerTest, EnablingAgainWhileHidingLetsTheHideFinish)
{
    mTimer.Enable();
    mTicker.Tick();
    mTimer.Enable(); // a click on the edge button during the slide
    mTicker.Tick();
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Hiding);
    RunTimer();
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Hidden);
    RunTimer();
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Shown);
}

TEST_F(TickerTest, EveryCompletedHideIsAnnouncedOnce)
{
    for (int round = 0; round < 3; ++round) {
        RunTimer();
        RunTimer();
    }
    int hides = 0;
    for (const std::string& e : mEvents)
        hides += e.rfind("hide completed", 0) == 0;
    EXPECT_EQ(hides, 3);
}

TEST_F(TickerTest, EmptySlotIsNotCalled)
{
    mTicker.mOnHideCompleted = nullptr;
    EXPECT_EQ(RunTimer(), 4);
    EXPECT_EQ(mManager.mState, SlideAnimationManager::Hidden);
}

TEST_F(TickerTest, EachTickWritesTheTimerLineAlsoTheLastOne)
{
    Testing::LogCapture log;
    RunTimer();
    const std::string line =
        "INF TEdgeForm::mSlideAnimationTimerTimer # " + std::string(kTimerMarker);
    EXPECT_EQ(log.Lines(), std::vector<std::string>(4, line));
}

TEST_F(TickerTest, TimerLineStandsBetweenTheTraceLines)
{
    Testing::LogCapture log(kLevelDebug);
    mManager.mState = SlideAnimationManager::Hiding;
    mPanel.mTop = -610;
    mTicker.Tick();
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "DBG TEdgeForm::mSlideAnimationTimerTimer # EnterFunc");
    EXPECT_EQ(lines[1], "INF TEdgeForm::mSlideAnimationTimerTimer # " + std::string(kTimerMarker));
    EXPECT_EQ(lines[2].rfind("DBG TEdgeForm::mSlideAnimationTimerTimer # ExitFunc ", 0), 0u)
        << lines[2];
}

} // namespace
} // namespace Pellavo::Forms
