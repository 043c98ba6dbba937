#include "forms/WidgetSlideWindow.h"

#include "platform/x11/IWindowSystem.h"

#include <QWidget>

namespace Pellavo::Forms {

WidgetSlideWindow::WidgetSlideWindow(QWidget& window, Platform::IWindowSystem& windowSystem)
    : mWindow(window), mWindowSystem(windowSystem)
{}

int WidgetSlideWindow::Top() const
{
    return mWindow.geometry().top();
}

int WidgetSlideWindow::Height() const
{
    return mWindow.geometry().height();
}

void WidgetSlideWindow::MoveTo(int y)
{
    mWindowSystem.MoveTo(&mWindow, {mWindow.geometry().left(), y});
}

void WidgetSlideWindow::SetEnabled(bool enabled)
{
    mWindow.setEnabled(enabled);
}

} // namespace Pellavo::Forms
