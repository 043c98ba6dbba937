#pragma once

// The window system on X11. The edge windows are override-redirect: a window manager keeps a
// managed window on screen (openbox leaves at least 8 or 60 pixels showing), whatever its
// type, so only an unmanaged window can hang 72 pixels above the top edge. The manager then
// neither focuses nor stacks it, so this class raises and focuses it itself, keeps it above
// windows stacked later, and watches _NET_ACTIVE_WINDOW and the focus to learn that another
// application became active. Under XWayland a native Wayland window is no X window: the
// window manager then names no active window (mutter), or the X side hears nothing and the
// compositor's list of toplevels tells (sway).

#include "platform/x11/QtWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace Pellavo::Platform {

class WaylandToplevelWatcher;

class X11WindowSystem final : public QtWindowSystem, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    /** Works on the application's own X connection, which must outlive this object; starts
        watching the root window of the display's default screen. */
    explicit X11WindowSystem(xcb_connection_t* connection, QObject* parent = nullptr);
    /** Stops watching; the root window's event mask is left as it is (Qt shares it). */
    ~X11WindowSystem() override;

    QString Name() const override;
    void MakeEdgeWindow(QWidget* window) override;
    QPoint MoveTo(QWidget* window, QPoint topLeft) override;
    std::optional<QPoint> ActualPosition(const QWidget* window) const override;
    void Activate(QWidget* window) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void OnApplicationDeactivated() override;
    void OnApplicationActivated() override;

    /** Whether the X window is a top-level window of this program. */
    bool IsOurWindow(std::uint32_t window) const;
    /** Whether the X focus is on a window of this program. */
    bool HoldsFocus() const;
    /** The WM_CLASS class of this program's windows, as a compositor names their toplevels. */
    QString OurWindowClass() const;
    /** A native Wayland toplevel became active. */
    void OnToplevelActivated(const QString& appId);
    /** Reports the window as the newly active one, once per window until we are active; no
        window stands for one that is not on this X server (a native Wayland window). */
    void ReportForeign(std::uint32_t window);
    /** The value of _NET_ACTIVE_WINDOW on the root window; nothing when unset. */
    std::optional<std::uint32_t> ReadActiveWindow() const;
    /** Puts our windows back above any foreign window stacked over an edge window,
        keeping their own order (menus and tips stay above the panel). */
    void RestackAboveForeign();
    /** The root's child that holds the window: its window manager frame, or itself. */
    std::uint32_t TopFrameOf(std::uint32_t window) const;
    /** The frames of this program's shown dialogs and plain windows (not the edge windows). */
    QList<std::uint32_t> OurDialogFrames() const;

    xcb_connection_t* mConnection;
    std::uint32_t mRoot = 0;
    std::uint32_t mNetActiveWindow = 0;
    // The foreign window last reported; cleared when this program becomes active again.
    std::optional<std::uint32_t> mReported;
    // Restacking waits a little so a burst of stacking changes costs one restack, and a
    // program that fights for the top cannot make us spin.
    QTimer mRestackTimer;
    // Since Activate last asked for the focus.
    QElapsedTimer mSinceFocusAsked;
    // The window manager took the focus back from our unmanaged windows, as under sway's
    // XWayland: there the windows are raised, never focused.
    bool mFocusRefused = false;
    // Only in a Wayland session.
    std::unique_ptr<WaylandToplevelWatcher> mToplevels;
};

} // namespace Pellavo::Platform
