#pragma once

// The root window of the screen the program's X connection belongs to.

#include <xcb/xcb.h>

namespace Pellavo::Platform {

/** The root window of the screen DISPLAY names, as Qt chose it when it connected; 0 when the
    connection has no such screen. */
xcb_window_t DefaultRootWindow(xcb_connection_t* connection);

} // namespace Pellavo::Platform
