#pragma once

// The accessible interfaces of the program's own widgets, which Qt would describe only as
// blank areas: the edge button, the panel window, the painted groups, the stick button and
// the type-to-find field. Installing the factory costs nothing until a client asks.

namespace Pellavo::Forms {

/** Registers the factory with Qt; call once, before the windows are shown. */
void InstallAccessibleFactory();

} // namespace Pellavo::Forms
