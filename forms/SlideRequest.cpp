// Requests from outside against the slide's state.

#include "forms/SlideRequest.h"

namespace Pellavo::Forms {

namespace {

using State = SlideAnimationManager::State;

/** Down, or resting in view with no hide to come. */
bool HeadsIntoView(State state, bool timerActive)
{
    return state == SlideAnimationManager::Showing ||
           (state == SlideAnimationManager::Shown && !timerActive);
}

SlideRequest Show(State state, bool timerActive)
{
    SlideRequest plan;
    plan.activate = true;
    if (HeadsIntoView(state, timerActive))
        return plan;
    // From above the screen, partway up, or about to leave: down to the button from
    // wherever the panel is.
    plan.state = SlideAnimationManager::Showing;
    plan.enableTimer = true;
    return plan;
}

SlideRequest Hide(State state, bool timerActive)
{
    SlideRequest plan;
    if (!HeadsIntoView(state, timerActive))
        return plan;
    plan.state = SlideAnimationManager::Hiding;
    plan.enableTimer = true;
    return plan;
}

} // namespace

SlideRequest SlideRequest::For(Platform::RemoteRequest request, SlideAnimationManager::State state,
                               bool timerActive)
{
    switch (request) {
    case Platform::RemoteRequest::Show:
        return Show(state, timerActive);
    case Platform::RemoteRequest::Hide:
        return Hide(state, timerActive);
    case Platform::RemoteRequest::Toggle:
        return HeadsIntoView(state, timerActive) ? Hide(state, timerActive)
                                                 : Show(state, timerActive);
    }
    return {};
}

} // namespace Pellavo::Forms
