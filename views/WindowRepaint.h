#pragma once

// What a view asks of the panel window while it handles input: repaint a rectangle later, or
// paint what is pending now. A null window (offscreen painting, tests) ignores both.

#include "views/Rect.h"

class QWidget;

namespace Pellavo::Views {

/** Marks the rectangle of the window for repainting, without erasing it first. */
void InvalidateRect(QWidget* window, const TRect& rect);

/** Paints the window's pending repaint area at once, before the next input event. */
void UpdateWindow(QWidget* window);

} // namespace Pellavo::Views
