// Display places of the edge button and the panel on the current screens.

#include "forms/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>

namespace Pellavo::Forms {

namespace {

// How far the column x lies outside the screen's columns; 0 inside them.
std::int64_t ColumnDistance(const QRect& screen, int x)
{
    const std::int64_t left = screen.left();
    const std::int64_t end = left + screen.width();
    if (x < left)
        return left - x;
    if (x >= end)
        return std::int64_t{x} - end + 1;
    return 0;
}

// The left edge of a window of the width inside the screen's columns, as near to left as
// it can be; a screen narrower than the window keeps the window at its left edge.
int ClampLeft(const QRect& screen, int left, int width)
{
    const int last = screen.left() + std::max(0, screen.width() - width);
    return std::clamp(left, screen.left(), last);
}

} // namespace

ScreenPlacement::ScreenPlacement(std::vector<QRect> screens) : mScreens(std::move(screens))
{
    std::erase_if(mScreens, [](const QRect& r) { return r.width() <= 0 || r.height() <= 0; });
    std::sort(mScreens.begin(), mScreens.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
}

std::optional<QRect> ScreenPlacement::ScreenOf(int storedX) const
{
    const QRect* nearest = nullptr;
    std::int64_t best = 0;
    for (const QRect& screen : mScreens) {
        const std::int64_t distance = ColumnDistance(screen, storedX);
        if (nearest == nullptr || distance < best) {
            nearest = &screen;
            best = distance;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    return *nearest;
}

QPoint ScreenPlacement::ButtonTopLeft(int storedX, QSize button, int visibleHeight) const
{
    const std::optional<QRect> screen = ScreenOf(storedX);
    if (!screen)
        return {storedX, visibleHeight - button.height()};
    const int left = ColumnDistance(*screen, storedX) == 0
                         ? storedX
                         : ClampLeft(*screen, storedX, button.width());
    return {left, screen->top() + visibleHeight - button.height()};
}

int ScreenPlacement::ScreenTop(int storedX) const
{
    const std::optional<QRect> screen = ScreenOf(storedX);
    return screen ? screen->top() : 0;
}

QRect ScreenPlacement::PanelRect(int storedX, QRect storedPanel, int visibleHeight) const
{
    const std::optional<QRect> screen = ScreenOf(storedX);
    if (!screen)
        return storedPanel;
    // The panel shows with its top edge on the button's bottom edge.
    const int roomBelow = std::max(1, screen->height() - visibleHeight);
    const int width = std::clamp(storedPanel.width(), 1, screen->width());
    const int height = std::clamp(storedPanel.height(), 1, roomBelow);
    return {ClampLeft(*screen, storedPanel.left(), width), storedPanel.top(), width, height};
}

} // namespace Pellavo::Forms
