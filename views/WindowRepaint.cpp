#include "views/WindowRepaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace Pellavo::Views {

void InvalidateRect(QWidget* window, const TRect& rect)
{
    if (window != nullptr && !rect.IsEmpty())
        window->update(ToQRect(rect));
}

void UpdateWindow(QWidget* window)
{
    if (window == nullptr)
        return;
    // Widgets collect repaint requests on their top-level window and paint them when its
    // posted update request is delivered; delivering it now paints synchronously.
    QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
}

} // namespace Pellavo::Views
