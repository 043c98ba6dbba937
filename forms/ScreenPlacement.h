#pragma once

// Where the edge button and the panel show on the screens there are now, worked out from the
// places the user left them. The stored places go in and never change here: a clamp is for
// display only, so the old layout comes back when a lost screen does.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace Pellavo::Forms {

class ScreenPlacement final
{
public:
    /** The screens' rectangles in screen coordinates, in any order. With none, every window
        shows where it was stored. */
    explicit ScreenPlacement(std::vector<QRect> screens);

    /** The screen the button hangs from: the topmost one whose columns hold storedX, or else
        the one nearest to it; nothing without screens. */
    std::optional<QRect> ScreenOf(int storedX) const;

    /** The button's top-left corner: its stored left, or moved wholly into the nearest screen
        when no screen holds that column; its lowest visibleHeight rows below the top edge of
        its screen. */
    QPoint ButtonTopLeft(int storedX, QSize button, int visibleHeight) const;

    /** The top edge of the button's screen; 0 without screens. */
    int ScreenTop(int storedX) const;

    /** The panel's left edge and size: as stored when the panel fits into the width of the
        button's screen and into its height below the button, else moved and cut down until it
        does. The top is the stored one, the slide's to change. */
    QRect PanelRect(int storedX, QRect storedPanel, int visibleHeight) const;

private:
    // Sorted top to bottom, then left to right, so that ties always pick the same screen.
    std::vector<QRect> mScreens;
};

} // namespace Pellavo::Forms
