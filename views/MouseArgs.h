#pragma once

#include "views/Rect.h"

class QWidget;

namespace Pellavo::Views {

/** Pointer input for Click, MouseMove, MouseEnter and MouseLeave. */
struct MouseArgs
{
    /** The panel window, which a view asks to repaint parts of itself; may be null. */
    QWidget* Window = nullptr;
    /** Pointer position in the panel's client coordinates. */
    TPoint Point;
};

} // namespace Pellavo::Views
