#pragma once

// The services the program's composition root makes once, in the order they depend on one
// another, and hands to the edge window: the application folder, the desktop, the window
// system and the hotkey. The edge window owns none of them; all outlive it.

#include <QString>

namespace Pellavo::Platform {
class IDesktopActions;
class IDesktopShell;
class IGlobalHotkey;
class IWindowSystem;
} // namespace Pellavo::Platform

namespace Pellavo::Forms {

struct EdgeServices
{
    /** The application folder, which exists. */
    QString appDataFolder;
    /** Where every program start and opened web page goes. */
    Platform::IDesktopActions& desktopActions;
    /** Icons, names and launching for the model, through desktopActions. */
    Platform::IDesktopShell& shell;
    Platform::IWindowSystem& windowSystem;
    Platform::IGlobalHotkey& hotkey;
};

} // namespace Pellavo::Forms
