// Requests from outside against every place of the slide: where the panel comes to rest once
// the request is applied and the timer has run the slide out, and whether it gets the keyboard.

#include "forms/SlideRequest.h"

#include "tests/forms/FakeSlideWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Pellavo::Forms {
namespace {

using Platform::RemoteRequest;
using State = SlideAnimationManager::State;

constexpr int kEdgeTop = -72;
constexpr int kEdgeHeight = 77;
constexpr int kShownTop = kEdgeTop + kEdgeHeight;
constexpr int kPanelHeight = 600;
constexpr int kHiddenTop = -SlideAnimationManager::kHiddenGap - kPanelHeight;

struct RequestCase
{
    const char* name;
    State state;
    /** The timer runs: a slide is under way, or a shown panel is about to hide. */
    bool timerOn;
    RemoteRequest request;
    int restsAt;
    bool activates;
};

void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

/** Where the panel is in each state: at rest, or partway. */
int TopIn(State state)
{
    switch (state) {
    case SlideAnimationManager::Hidden:
        return kHiddenTop;
    case SlideAnimationManager::Shown:
        return kShownTop;
    case SlideAnimationManager::Hiding:
    case SlideAnimationManager::Showing:
        return -300;
    }
    return 0;
}

class SlideRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(SlideRequestTest, ThePanelComesToRestWhereTheRequestSends)
{
    const RequestCase& c = GetParam();
    FakeSlideWindow edge(kEdgeTop, kEdgeHeight);
    FakeSlideWindow panel(TopIn(c.state), kPanelHeight);
    SlideAnimationManager manager;
    manager.SetWindows(&edge, &panel);
    manager.mState = c.state;
    // Pinned: a hide from outside counts all the same.
    manager.mIsAutoHideEnabled = false;

    const SlideRequest plan = SlideRequest::For(c.request, c.state, c.timerOn);
    if (plan.state)
        manager.mState = *plan.state;
    if (c.timerOn || plan.enableTimer) {
        int ticks = 0;
        while (!manager.Step())
            ASSERT_LT(++ticks, 20) << "the slide does not end";
    }

    EXPECT_EQ(panel.mTop, c.restsAt);
    EXPECT_EQ(manager.mState, c.restsAt == kShownTop ? SlideAnimationManager::Shown
                                                     : SlideAnimationManager::Hidden);
    EXPECT_EQ(plan.activate, c.activates);
}

INSTANTIATE_TEST_SUITE_P(
    AllPlaces, SlideRequestTest,
    ::testing::Values(RequestCase{"ShowHidden", SlideAnimationManager::Hidden, false,
                                  RemoteRequest::Show, kShownTop, true},
                      RequestCase{"ShowWhileHiding", SlideAnimationManager::Hiding, true,
                                  RemoteRequest::Show, kShownTop, true},
                      RequestCase{"ShowWhenAboutToHide", SlideAnimationManager::Shown, true,
                                  RemoteRequest::Show, kShownTop, true},
                      RequestCase{"ShowShown", SlideAnimationManager::Shown, false,
                                  RemoteRequest::Show, kShownTop, true},
                      RequestCase{"ShowWhileShowing", SlideAnimationManager::Showing, true,
                                  RemoteRequest::Show, kShownTop, true},
                      RequestCase{"HideShownPinned", SlideAnimationManager::Shown, false,
                                  RemoteRequest::Hide, kHiddenTop, false},
                      RequestCase{"HideWhileShowing", SlideAnimationManager::Showing, true,
                                  RemoteRequest::Hide, kHiddenTop, false},
                      RequestCase{"HideWhenAboutToHide", SlideAnimationManager::Shown, true,
                                  RemoteRequest::Hide, kHiddenTop, false},
                      RequestCase{"HideHidden", SlideAnimationManager::Hidden, false,
                                  RemoteRequest::Hide, kHiddenTop, false},
                      RequestCase{"HideWhileHiding", SlideAnimationManager::Hiding, true,
                                  RemoteRequest::Hide, kHiddenTop, false},
                      RequestCase{"ToggleHidden", SlideAnimationManager::Hidden, false,
                                  RemoteRequest::Toggle, kShownTop, true},
                      RequestCase{"ToggleShown", SlideAnimationManager::Shown, false,
                                  RemoteRequest::Toggle, kHiddenTop, false},
                      RequestCase{"ToggleWhileShowing", SlideAnimationManager::Showing, true,
                                  RemoteRequest::Toggle, kHiddenTop, false},
                      RequestCase{"ToggleWhileHiding", SlideAnimationManager::Hiding, true,
                                  RemoteRequest::Toggle, kShownTop, true},
                      RequestCase{"ToggleWhenAboutToHide", SlideAnimationManager::Shown, true,
                                  RemoteRequest::Toggle, kShownTop, true}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

} // namespace
} // namespace Pellavo::Forms
