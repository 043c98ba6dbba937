// One tick of the edge window's slide timer.

#include "forms/SlideAnimationTicker.h"

#include "forms/ISlideTimer.h"
#include "forms/SlideAnimationManager.h"
#include "toolkit/logging/ScopeTrace.h"

namespace Pellavo::Forms {

using namespace Corvex::Common::Logging;

namespace {
// The lines belong to the form's timer handler, which only forwards here.
constexpr const char* kFunction = "TEdgeForm::mSlideAnimationTimerTimer";
} // namespace

SlideAnimationTicker::SlideAnimationTicker(SlideAnimationManager& manager, ISlideTimer& timer)
    : mManager(manager), mTimer(timer)
{}

bool SlideAnimationTicker::Tick()
{
    SCOPE_TRACE(kFunction);
    LogInf(kFunction, kTimerMarker);
    if (!mManager.Step())
        return true;
    mTimer.Disable();
    if (mManager.mState == SlideAnimationManager::Hidden && mOnHideCompleted)
        mOnHideCompleted();
    return false;
}

} // namespace Pellavo::Forms
