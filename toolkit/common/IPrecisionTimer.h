#pragma once

// A timer measuring successive laps in milliseconds, used by the scope tracer.

namespace Corvex::Common {

class IPrecisionTimer
{
public:
    virtual ~IPrecisionTimer() = default;

    /** Remembers the current counter value. */
    virtual void Start() = 0;
    /** Milliseconds since Start or the previous call; remembers now for the next lap. */
    virtual double ElapsedMilliseconds() = 0;
};

} // namespace Corvex::Common
