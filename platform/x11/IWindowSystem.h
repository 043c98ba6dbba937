#pragma once

// What the edge button and the panel need of the window system: exact placement above the
// screen's top edge, staying above other windows, activation on a press, and word of another
// application becoming active.

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace Pellavo::Platform {

class IWindowSystem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IWindowSystem() override = default;

    IWindowSystem(const IWindowSystem&) = delete;
    IWindowSystem& operator=(const IWindowSystem&) = delete;

    /** A short name for the log ("x11" or "qt"). */
    virtual QString Name() const = 0;

    /** Makes a top-level widget, before its first show, a frameless window that stays above
        normal windows, has no taskbar or pager entry and sits exactly where it is moved, also
        partly or wholly off screen. A press on it activates it (see Activate). The widget is
        forgotten when it is destroyed. */
    virtual void MakeEdgeWindow(QWidget* window) = 0;

    /** Moves the window's top-left corner to the screen point at once and answers where the
        window system has it afterwards; the point itself where the system cannot tell. Points
        are logical pixels, as Qt's geometry is: the window takes the scale factor of the screen
        it goes to, also while it hangs above that screen's top edge. */
    virtual QPoint MoveTo(QWidget* window, QPoint topLeft) = 0;

    /** Where the window system has the window's top-left corner now, in screen coordinates;
        nothing when the window has not been created. */
    virtual std::optional<QPoint> ActualPosition(const QWidget* window) const = 0;

    /** Raises the window above all others and gives it the keyboard focus. */
    virtual void Activate(QWidget* window) = 0;

signals:
    /** A window of another application became active. Not raised while the focus moves between
        windows of this program, nor twice for the same activation. */
    void OtherApplicationActivated();
};

} // namespace Pellavo::Platform
