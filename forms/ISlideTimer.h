#pragma once

// The edge window's slide timer as the slide sees it, so that a test can drive ticks by hand.

namespace Pellavo::Forms {

class ISlideTimer
{
public:
    virtual ~ISlideTimer() = default;

    /** Starts the 10 ms ticks; enabling a running timer changes nothing. */
    virtual void Enable() = 0;
    /** Stops the ticks. */
    virtual void Disable() = 0;
};

} // namespace Pellavo::Forms
