// The plain-Qt window system: the safe choice where no X11 connection exists.

#include "platform/x11/QtWindowSystem.h"

#include "toolkit/logging/Log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace Pellavo::Platform {

namespace Logging = Corvex::Common::Logging;

QtWindowSystem::QtWindowSystem(QObject* parent) : IWindowSystem(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &QtWindowSystem::OnApplicationStateChanged);
    mIsActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Presses are watched where they reach a window, before any widget inside it takes them.
    qGuiApp->installEventFilter(this);
}

QtWindowSystem::~QtWindowSystem() = default;

QString QtWindowSystem::Name() const
{
    return QStringLiteral("qt");
}

void QtWindowSystem::MakeEdgeWindow(QWidget* window)
{
    if (!window || !window->isWindow()) {
        Logging::LogErr("QtWindowSystem::MakeEdgeWindow", "not a top-level window");
        return;
    }
    // Qt::Tool keeps the window off the taskbar and the pager.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (!IsEdgeWindow(window))
        mEdgeWindows.append(window);
}

QPoint QtWindowSystem::MoveTo(QWidget* window, QPoint topLeft)
{
    if (!window)
        return topLeft;
    window->move(topLeft);
    return ActualPosition(window).value_or(topLeft);
}

std::optional<QPoint> QtWindowSystem::ActualPosition(const QWidget* window) const
{
    if (!window || !window->windowHandle())
        return std::nullopt;
    return window->pos();
}

void QtWindowSystem::Activate(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees every press once, also one that a child widget (the panel's client
    // area, a button) takes and never passes up to the top-level widget.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    for (QWidget* edge : EdgeWindows()) {
        if (static_cast<QObject*>(edge->windowHandle()) == watched) {
            Activate(edge);
            break;
        }
    }
    return false;
}

bool QtWindowSystem::IsEdgeWindow(const QObject* window) const
{
    for (const QPointer<QWidget>& edge : mEdgeWindows) {
        if (edge && edge.data() == window)
            return true;
    }
    return false;
}

QList<QWidget*> QtWindowSystem::EdgeWindows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& edge : mEdgeWindows) {
        if (edge)
            windows.append(edge.data());
    }
    return windows;
}

void QtWindowSystem::OnApplicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == mIsActive)
        return;
    mIsActive = active;
    if (active)
        OnApplicationActivated();
    else
        OnApplicationDeactivated();
}

void QtWindowSystem::OnApplicationDeactivated()
{
    emit OtherApplicationActivated();
}

void QtWindowSystem::OnApplicationActivated() {}

} // namespace Pellavo::Platform
