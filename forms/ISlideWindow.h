#pragma once

// A window as the slide sees it: the edge button (whose bottom edge is where the panel hangs)
// and the panel (which slides). Screen coordinates, y growing downward.

namespace Pellavo::Forms {

class ISlideWindow
{
public:
    virtual ~ISlideWindow() = default;

    /** The top edge of the window. */
    virtual int Top() const = 0;
    /** The height of the window. */
    virtual int Height() const = 0;
    /** Moves the window vertically so that its top edge is at y; left and size stay. */
    virtual void MoveTo(int y) = 0;
    /** Lets the window take input (true) or not (false). */
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace Pellavo::Forms
