#pragma once

// The window system through plain Qt, for platforms without X11 (offscreen, Wayland without
// XWayland): window flags, moves and activation as Qt offers them, and the application's
// deactivation as the sign that another application became active.

#include "platform/x11/IWindowSystem.h"

#include <QList>
#include <QPointer>

class QWidget;

namespace Pellavo::Platform {

class QtWindowSystem : public IWindowSystem
{
    Q_OBJECT

public:
    explicit QtWindowSystem(QObject* parent = nullptr);
    ~QtWindowSystem() override;

    QString Name() const override;
    void MakeEdgeWindow(QWidget* window) override;
    QPoint MoveTo(QWidget* window, QPoint topLeft) override;
    std::optional<QPoint> ActualPosition(const QWidget* window) const override;
    void Activate(QWidget* window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    /** Whether the window is one made an edge window here and still alive. */
    bool IsEdgeWindow(const QObject* window) const;
    /** The edge windows still alive. */
    QList<QWidget*> EdgeWindows() const;

    /** Called when this application lost activation; the default reports another
        application as active once per loss. */
    virtual void OnApplicationDeactivated();
    /** Called when this application became active. */
    virtual void OnApplicationActivated();

private:
    void OnApplicationStateChanged(Qt::ApplicationState state);

    QList<QPointer<QWidget>> mEdgeWindows;
    bool mIsActive = false;
};

} // namespace Pellavo::Platform
