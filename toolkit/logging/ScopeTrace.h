#pragma once

// Enter and exit lines with the running time of a traced function, at the debug level.
//
//     void TEdgeForm::ChangeStick()
//     {
//         SCOPE_TRACE("TEdgeForm::ChangeStick");
//         ...
//     }

#include "toolkit/common/WindowsPrecisionTimer.h"
#include "toolkit/logging/Log.h"

#include <exception>

namespace Corvex::Common::Logging {

/** Writes "EnterFunc" on construction and "ExitFunc <ms>" on a normal exit, when DBG is on. */
class ScopeTrace final
{
public:
    /** One flag test; with DBG off nothing else happens (no clock read, no text). */
    explicit ScopeTrace(const char* function) noexcept
        : mFunction(function), mDebugOn(IsLevelOn(kLevelDebug)), mUncaughtAtEntry(0)
    {
        if (mDebugOn)
            Enter();
    }

    ~ScopeTrace()
    {
        if (IsLevelOn(kLevelDebug))
            Exit();
    }

    ScopeTrace(const ScopeTrace&) = delete;
    ScopeTrace& operator=(const ScopeTrace&) = delete;

private:
    void Enter() noexcept;
    void Exit() noexcept;

    const char* mFunction;
    bool mDebugOn;
    int mUncaughtAtEntry;
    WindowsPrecisionTimer mTimer;
};

} // namespace Corvex::Common::Logging

#define PELLAVO_TRACE_CONCAT2(a, b) a##b
#define PELLAVO_TRACE_CONCAT(a, b) PELLAVO_TRACE_CONCAT2(a, b)
#define SCOPE_TRACE(function)                                                                      \
    ::Corvex::Common::Logging::ScopeTrace PELLAVO_TRACE_CONCAT(scopeTrace_, __LINE__)(function)
