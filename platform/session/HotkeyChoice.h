#pragma once

// Which global hotkey the program uses, chosen once at start: in a Wayland session the
// desktop's GlobalShortcuts portal where the session bus offers it, otherwise the X key grab
// (which in a Wayland session sees only keys sent to X windows; the log says so and what to
// do instead).

#include <QDBusConnection>

#include <memory>

namespace Pellavo::Platform {

class IGlobalHotkey;

class HotkeyChoice final
{
public:
    HotkeyChoice() = delete;

    /** The hotkey for this session; the application object must exist. */
    static std::unique_ptr<IGlobalHotkey> Create(const QDBusConnection& bus);

    /** Whether the desktop session is a Wayland one (WAYLAND_DISPLAY set, or
        XDG_SESSION_TYPE=wayland), whatever Qt platform the program runs on. */
    static bool IsWaylandSession();
};

} // namespace Pellavo::Platform
