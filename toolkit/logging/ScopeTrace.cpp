#include "toolkit/logging/ScopeTrace.h"

namespace Corvex::Common::Logging {

void ScopeTrace::Enter() noexcept
{
    mUncaughtAtEntry = std::uncaught_exceptions();
    LogDbg(mFunction, "EnterFunc");
    mTimer.Start();
}

void ScopeTrace::Exit() noexcept
{
    // Left by an exception: no exit line.
    const int uncaughtAtEntry = mDebugOn ? mUncaughtAtEntry : 0;
    if (std::uncaught_exceptions() > uncaughtAtEntry)
        return;
    // The timer runs only when debug lines were on at entry.
    const double elapsed = mDebugOn ? mTimer.ElapsedMilliseconds() : 0.0;
    LogDbg(mFunction, "ExitFunc ", elapsed);
}

} // namespace Corvex::Common::Logging
