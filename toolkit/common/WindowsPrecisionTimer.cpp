/*
 * Lap timing: Start marks a clock reading, and each ElapsedMilliseconds measures from the last
 * mark and then moves it there.
 */
#include "toolkit/common/WindowsPrecisionTimer.h"

namespace Corvex::Common {

std::int64_t WindowsPrecisionTimer::ReadCounter() noexcept
{
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

void WindowsPrecisionTimer::Start()
{
    mCounter = ReadCounter();
}

double WindowsPrecisionTimer::ElapsedMilliseconds()
{
    const std::int64_t now = ReadCounter();
    // If the clock ticks in nanoseconds (frequency 1e9), 2,500,000 ticks give 2,500,000 × 1000 /
    // 1e9 = 2.5 ms.
    const double elapsed =
        static_cast<double>(now - mCounter) * 1000.0 / static_cast<double>(mFrequency);
    mCounter = now;
    return elapsed;
}

} // namespace Corvex::Common
