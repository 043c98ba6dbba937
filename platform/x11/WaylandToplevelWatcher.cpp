// The compositor's list of toplevels, read on the program's own Wayland connection.

#include "platform/x11/WaylandToplevelWatcher.h"

#include "toolkit/logging/Log.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

// Version 3 adds only the parent event, handled below as nothing.
constexpr std::uint32_t kManagerVersion = 3;

void Ignore(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void IgnoreOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void IgnoreParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

std::uint32_t IdOf(zwlr_foreign_toplevel_handle_v1* handle)
{
    return wl_proxy_get_id(reinterpret_cast<wl_proxy*>(handle));
}

} // namespace

const wl_registry_listener WaylandToplevelWatcher::kRegistryListener = {
    &WaylandToplevelWatcher::OnGlobal,
    &WaylandToplevelWatcher::OnGlobalRemove,
};

const zwlr_foreign_toplevel_manager_v1_listener WaylandToplevelWatcher::kManagerListener = {
    &WaylandToplevelWatcher::OnToplevel,
    &WaylandToplevelWatcher::OnFinished,
};

const zwlr_foreign_toplevel_handle_v1_listener WaylandToplevelWatcher::kHandleListener = {
    &Ignore,
    &WaylandToplevelWatcher::OnAppId,
    &IgnoreOutput,
    &IgnoreOutput,
    &WaylandToplevelWatcher::OnState,
    &WaylandToplevelWatcher::OnDone,
    &WaylandToplevelWatcher::OnClosed,
    &IgnoreParent,
};

WaylandToplevelWatcher::WaylandToplevelWatcher(QObject* parent) : QObject(parent)
{
    mDisplay = wl_display_connect(nullptr);
    if (!mDisplay) {
        Logging::LogInf("WaylandToplevelWatcher::WaylandToplevelWatcher",
                        "no Wayland compositor to ask about other windows");
        return;
    }
    mRegistry = wl_display_get_registry(mDisplay);
    wl_registry_add_listener(mRegistry, &kRegistryListener, this);
    // The first round trip announces the globals, the second the toplevels that exist.
    mReadingInitialList = true;
    wl_display_roundtrip(mDisplay);
    if (mManager)
        wl_display_roundtrip(mDisplay);
    mReadingInitialList = false;
    if (!mManager) {
        Logging::LogInf("WaylandToplevelWatcher::WaylandToplevelWatcher",
                        "the compositor lists no toplevels; its X side tells of activations");
        Disconnect();
        return;
    }
    Logging::LogInf("WaylandToplevelWatcher::WaylandToplevelWatcher",
                    "watching the compositor's toplevels for activations");
    mNotifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(mDisplay), QSocketNotifier::Read);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, &WaylandToplevelWatcher::Dispatch);
    wl_display_flush(mDisplay);
}

WaylandToplevelWatcher::~WaylandToplevelWatcher()
{
    Disconnect();
}

void WaylandToplevelWatcher::Dispatch()
{
    // Only called when the socket has data, so the read does not block.
    if (wl_display_dispatch(mDisplay) < 0) {
        Logging::LogErr("WaylandToplevelWatcher::Dispatch", "lost the Wayland connection: ",
                        std::strerror(wl_display_get_error(mDisplay)));
        Disconnect();
        return;
    }
    wl_display_flush(mDisplay);
}

void WaylandToplevelWatcher::Disconnect()
{
    mNotifier.reset();
    // Proxies are freed here; the compositor forgets them with the connection.
    for (zwlr_foreign_toplevel_handle_v1* handle : std::as_const(mHandles))
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    mHandles.clear();
    if (mManager)
        zwlr_foreign_toplevel_manager_v1_destroy(mManager);
    mManager = nullptr;
    if (mRegistry)
        wl_registry_destroy(mRegistry);
    mRegistry = nullptr;
    if (mDisplay) {
        wl_display_disconnect(mDisplay);
        mDisplay = nullptr;
    }
}

void WaylandToplevelWatcher::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                      const char* interface, std::uint32_t version)
{
    auto* self = static_cast<WaylandToplevelWatcher*>(data);
    if (self->mManager ||
        std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
        return;
    self->mManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(self->mManager, &kManagerListener, self);
}

void WaylandToplevelWatcher::OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

void WaylandToplevelWatcher::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                        zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* self = static_cast<WaylandToplevelWatcher*>(data);
    self->mHandles.append(handle);
    self->mActivations.Announced(IdOf(handle), self->mReadingInitialList);
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, self);
}

void WaylandToplevelWatcher::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*)
{
    Logging::LogInf("WaylandToplevelWatcher::OnFinished", "the compositor stopped the list");
    auto* self = static_cast<WaylandToplevelWatcher*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(self->mManager);
    self->mManager = nullptr;
}

void WaylandToplevelWatcher::OnAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                                     const char* appId)
{
    static_cast<WaylandToplevelWatcher*>(data)->mActivations.AppId(IdOf(handle),
                                                                   QString::fromUtf8(appId));
}

void WaylandToplevelWatcher::OnState(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                                     wl_array* state)
{
    bool activated = false;
    const auto* entries = static_cast<const std::uint32_t*>(state->data);
    const std::size_t count = state->size / sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count; ++i)
        activated = activated || entries[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    static_cast<WaylandToplevelWatcher*>(data)->mActivations.State(IdOf(handle), activated);
}

void WaylandToplevelWatcher::OnDone(void* data, zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* self = static_cast<WaylandToplevelWatcher*>(data);
    if (const std::optional<QString> appId = self->mActivations.Done(IdOf(handle))) {
        Logging::LogDbg("WaylandToplevelWatcher::OnDone", "toplevel activated: ", *appId);
        emit self->ToplevelActivated(*appId);
    }
}

void WaylandToplevelWatcher::OnClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle)
{
    auto* self = static_cast<WaylandToplevelWatcher*>(data);
    self->mActivations.Closed(IdOf(handle));
    self->mHandles.removeOne(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

} // namespace Pellavo::Platform
