#pragma once

// Picks the window system at run time: X11 where Qt runs on xcb, plain Qt elsewhere; and, in
// a Wayland session, asks Qt for xcb (XWayland) before the application object exists.

#include <memory>

namespace Pellavo::Platform {

class IWindowSystem;

class WindowSystemChoice final
{
public:
    WindowSystemChoice() = delete;

    /** For main(), before the application object: in a Wayland session with an X display
        (XWayland), sets QT_QPA_PLATFORM=xcb and answers true, so the edge windows can hang
        above the screen. Leaves an explicit QT_QPA_PLATFORM alone and answers false. The
        caller logs that it did once the log is open. */
    static bool PreferXcbOnWayland();

    /** The window system for the running Qt platform; needs the application object. Logs
        which one it chose. */
    static std::unique_ptr<IWindowSystem> Create();
};

} // namespace Pellavo::Platform
