// The choice between the portal's hotkey and the X grab.

#include "platform/session/HotkeyChoice.h"

#include "platform/session/PortalHotkey.h"
#include "platform/x11/GlobalHotkey.h"
#include "toolkit/logging/Log.h"

namespace Pellavo::Platform {

namespace {

// The portal is started by the bus on its first call; this allows for that, once.
constexpr int kPortalTimeoutMs = 3000;

} // namespace

bool HotkeyChoice::IsWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

std::unique_ptr<IGlobalHotkey> HotkeyChoice::Create(const QDBusConnection& bus)
{
    namespace Logging = Corvex::Common::Logging;
    constexpr const char* kFunction = "HotkeyChoice::Create";
    if (!IsWaylandSession())
        return GlobalHotkey::Create();
    if (PortalHotkey::IsOffered(bus, kPortalTimeoutMs)) {
        Logging::LogInf(kFunction, "Wayland session: the hotkey through the desktop's "
                                   "GlobalShortcuts portal");
        return std::make_unique<PortalHotkey>(bus);
    }
    Logging::LogInf(kFunction,
                    "Wayland session without the GlobalShortcuts portal: the hotkey reaches X "
                    "windows only; the desktop's own keyboard settings should run "
                    "`pellavo --toggle`");
    std::unique_ptr<GlobalHotkey> grab = GlobalHotkey::Create();
    grab->SetInWaylandSession(true);
    return grab;
}

} // namespace Pellavo::Platform
