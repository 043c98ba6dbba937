#pragma once

// A top-level widget as the slide sees it, moved through the window system so that it lands
// exactly where asked, also above the screen's top edge.

#include "forms/ISlideWindow.h"

class QWidget;

namespace Pellavo::Platform {
class IWindowSystem;
}

namespace Pellavo::Forms {

class WidgetSlideWindow final : public ISlideWindow
{
public:
    /** Neither is owned. */
    WidgetSlideWindow(QWidget& window, Platform::IWindowSystem& windowSystem);

    int Top() const override;
    int Height() const override;
    void MoveTo(int y) override;
    void SetEnabled(bool enabled) override;

private:
    QWidget& mWindow;
    Platform::IWindowSystem& mWindowSystem;
};

} // namespace Pellavo::Forms
