#pragma once

#include "views/Rect.h"

class QWidget;

namespace Pellavo::Views {

/** Pointer input for the drag operations (BeginDrag, DragMove, EndDrag, DragEnter, ...). */
struct DragArgs
{
    /** Pointer position in the panel's client coordinates. */
    TPoint Point;
    /** The panel window, which a view asks to repaint parts of itself; may be null. */
    QWidget* Window = nullptr;
};

} // namespace Pellavo::Views
