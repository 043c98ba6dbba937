#pragma once

// What the edge window does on each tick of its slide timer: one step of the slide, the
// timer stopped when the slide completes, and word of every completed hide.

#include "toolkit/lang/CallableSlot.h"

namespace Pellavo::Forms {

class ISlideTimer;
class SlideAnimationManager;

class SlideAnimationTicker final
{
public:
    /** Neither is owned; both must outlive the ticker. */
    SlideAnimationTicker(SlideAnimationManager& manager, ISlideTimer& timer);

    SlideAnimationTicker(const SlideAnimationTicker&) = delete;
    SlideAnimationTicker& operator=(const SlideAnimationTicker&) = delete;

    /** The whole of TEdgeForm::mSlideAnimationTimerTimer, trace and timer line included:
        one step; when the slide completes, the timer is disabled and, after a hide,
        mOnHideCompleted is called. Answers whether the timer stays on. */
    bool Tick();

    /** Called once after every completed hide, never after a show; the edge window binds it
        to show a randomly chosen promotional entry on the panel. May be empty. */
    Corvex::Lang::CallableSlot<void()> mOnHideCompleted;

private:
    SlideAnimationManager& mManager;
    ISlideTimer& mTimer;
};

} // namespace Pellavo::Forms
