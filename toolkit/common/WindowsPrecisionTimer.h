#pragma once

// A lap timer on the monotonic clock, used by the scope tracer. Its construction reads no
// clock, so a traced function with debug logging off pays nothing for it.

#include <chrono>
#include <cstdint>

namespace Corvex::Common {

/** A timer measuring successive laps in milliseconds. */
class IPrecisionTimer
{
public:
    virtual ~IPrecisionTimer() = default;

    /** Remembers the current counter value. */
    virtual void Start() = 0;
    /** Milliseconds since Start or the previous call; remembers now for the next lap. */
    virtual double ElapsedMilliseconds() = 0;
};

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
