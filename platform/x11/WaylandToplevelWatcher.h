#pragma once

// Native Wayland windows becoming active, for an X client of XWayland. Under wlroots
// compositors (sway and its kin) the X server hears nothing when a native window takes the
// focus from an unmanaged X window, so the program asks the compositor as a taskbar does
// (wlr-foreign-toplevel-management). Compositors without that protocol (mutter, KWin) tell the
// X side through _NET_ACTIVE_WINDOW instead; there the watcher stays idle.

#include "platform/x11/ToplevelActivations.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct wl_array;
struct wl_display;
struct wl_registry;
struct wl_registry_listener;
struct zwlr_foreign_toplevel_manager_v1_listener;
struct zwlr_foreign_toplevel_handle_v1_listener;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace Pellavo::Platform {

class WaylandToplevelWatcher final : public QObject
{
    Q_OBJECT

public:
    /** Connects to the session's compositor (WAYLAND_DISPLAY) and reads its list of toplevels;
        without a compositor or the protocol it watches nothing (see IsWatching). */
    explicit WaylandToplevelWatcher(QObject* parent = nullptr);
    ~WaylandToplevelWatcher() override;

    WaylandToplevelWatcher(const WaylandToplevelWatcher&) = delete;
    WaylandToplevelWatcher& operator=(const WaylandToplevelWatcher&) = delete;

    bool IsWatching() const { return mManager != nullptr; }

signals:
    /** A toplevel that was not active became active; appId as the compositor names it (the
        WM_CLASS class of an XWayland window). */
    void ToplevelActivated(const QString& appId);

private:
    void Dispatch();
    void Disconnect();

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);
    static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
    static void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId);
    static void OnState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* state);
    static void OnDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

    static const wl_registry_listener kRegistryListener;
    static const zwlr_foreign_toplevel_manager_v1_listener kManagerListener;
    static const zwlr_foreign_toplevel_handle_v1_listener kHandleListener;

    wl_display* mDisplay = nullptr;
    wl_registry* mRegistry = nullptr;
    zwlr_foreign_toplevel_manager_v1* mManager = nullptr;
    std::unique_ptr<QSocketNotifier> mNotifier;
    // The toplevels' proxies, destroyed when closed or at the end.
    QList<zwlr_foreign_toplevel_handle_v1*> mHandles;
    ToplevelActivations mActivations;
    // True while the list the compositor sends on binding is read.
    bool mReadingInitialList = false;
};

} // namespace Pellavo::Platform
