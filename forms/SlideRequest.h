#pragma once

// What a request from outside (show, hide, toggle) does to the slide, wherever the slide is:
// a show reverses a hide under way and keeps a shown panel from the hide it was about to
// start; a hide reverses a show and hides also a pinned panel; a toggle goes against the way
// the panel is heading. The keyboard goes to the panel with every show.

#include "forms/SlideAnimationManager.h"
#include "platform/session/RemoteRequest.h"

#include <optional>

namespace Pellavo::Forms {

struct SlideRequest
{
    /** The state to set before the next tick; nothing leaves it as it is. */
    std::optional<SlideAnimationManager::State> state;
    /** Whether the slide timer must run (it keeps running when it already does). */
    bool enableTimer = false;
    /** Whether the panel gets the keyboard. */
    bool activate = false;

    /** timerActive: whether the slide timer runs, so that the next tick moves the panel
        (a Shown panel with the timer on is about to hide). */
    static SlideRequest For(Platform::RemoteRequest request, SlideAnimationManager::State state,
                            bool timerActive);

    bool operator==(const SlideRequest&) const = default;
};

} // namespace Pellavo::Forms
