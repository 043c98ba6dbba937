#pragma once

// Where the program keeps its files: `Pellavo` in the user's Documents folder. The Documents folder
// is the XDG one, so HOME and user-dirs.dirs decide.

#include <QString>

namespace Pellavo::Platform {

/** The user's Documents folder as the desktop reports it (no trailing separator). */
QString DocumentsFolder();

/** Documents folder + "/Pellavo". */
QString ApplicationFolder();

} // namespace Pellavo::Platform
