// The slide of the panel in and out of view, one step per tick.

#include "forms/SlideAnimationManager.h"

#include "forms/ISlideWindow.h"
#include "toolkit/logging/Log.h"

#include <cstdint>

namespace Pellavo::Forms {

using namespace Corvex::Common::Logging;

void SlideAnimationManager::SetWindows(ISlideWindow* master, ISlideWindow* slave)
{
    mMaster = master;
    mSlave = slave;
}

bool SlideAnimationManager::Step()
{
    if (mMaster == nullptr || mSlave == nullptr) {
        LogErr("SlideAnimationManager::Step", "no windows to slide");
        return true;
    }
    if (mState == Hidden)
        mState = Showing;
    if (mState == Showing)
        return StepShowing();
    if (mState == Shown)
        mState = Hiding;
    if (mState == Hiding)
        return StepHiding();
    return true;
}

bool SlideAnimationManager::StepShowing()
{
    // Distances in 64 bits: a top read back from a stored position may lie anywhere.
    const std::int64_t target = std::int64_t{mMaster->Top()} + mMaster->Height();
    const std::int64_t top = mSlave->Top();
    // Signed on purpose: a panel already below the target counts as close and moves up.
    if (target - top < kShowStep) {
        mSlave->MoveTo(static_cast<int>(target));
        mState = Shown;
        mSlave->SetEnabled(true);
        return true;
    }
    mSlave->SetEnabled(false);
    mSlave->MoveTo(static_cast<int>(top + kShowStep));
    return false;
}

bool SlideAnimationManager::StepHiding()
{
    const std::int64_t hiddenTop = std::int64_t{mScreenTop} - kHiddenGap - mSlave->Height();
    const std::int64_t top = mSlave->Top();
    if (top - hiddenTop < kHideStep) {
        // The panel stays disabled from the steps before; a hide of one tick leaves it as
        // it was.
        mSlave->MoveTo(static_cast<int>(hiddenTop));
        mState = Hidden;
        return true;
    }
    mSlave->SetEnabled(false);
    mSlave->MoveTo(static_cast<int>(top - kHideStep));
    return false;
}

} // namespace Pellavo::Forms
