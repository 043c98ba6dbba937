#pragma once

// Facts about the machine and the user for the log's environment lines, as Linux reports them.

#include <QString>

namespace Pellavo::Platform {

class MachineInfo final
{
public:
    /** The kernel's name, e.g. "Linux" (uname's sysname). */
    static QString KernelName();
    /** The kernel's release, e.g. "6.1.0-18-amd64" (uname's release). */
    static QString KernelRelease();
    /** The kernel's build description (uname's version). */
    static QString KernelVersion();
    /** The installation prefix of the system the program runs on (Qt's prefix). */
    static QString SystemFolder();
    /** The folder the system's shared libraries, Qt's among them, are loaded from. */
    static QString SystemLibraryFolder();
    /** The login name of the effective user; $USER when the user database has no entry. */
    static QString UserName();
    /** The process's current folder. */
    static QString WorkingFolder();
};

} // namespace Pellavo::Platform
