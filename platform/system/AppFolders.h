#pragma once

// Where the program keeps its files: `Pellavo` in the user's Documents folder, with the log
// folder inside it. The Documents folder is the XDG one, so HOME and user-dirs.dirs decide.

#include <QString>

namespace Pellavo::Platform {

/** The user's Documents folder as the desktop reports it (no trailing separator). */
QString DocumentsFolder();

/** Documents folder + "/Pellavo". */
QString ApplicationFolder();

/** Application folder + "/Log". */
QString LogFolder();

} // namespace Pellavo::Platform
