#pragma once

// The lap timer of the scope tracer, on the monotonic clock. Its construction reads no clock,
// so a traced function with debug logging off pays nothing for it.

#include "toolkit/common/IPrecisionTimer.h"

#include <chrono>
#include <cstdint>

namespace Corvex::Common {

/** IPrecisionTimer on std::chrono::steady_clock (never goes back, unlike the wall clock). */
class WindowsPrecisionTimer final : public IPrecisionTimer
{
public:
    WindowsPrecisionTimer() noexcept = default;

    void Start() override;
    double ElapsedMilliseconds() override;

private:
    static std::int64_t ReadCounter() noexcept;

    using Clock = std::chrono::steady_clock;

    std::int64_t mFrequency = Clock::period::den / Clock::period::num;
    std::int64_t mCounter = 0;
};

} // namespace Corvex::Common
