/*
 * Reports the kernel's name, release and version from uname, Qt's prefix and library folders, the
 * effective user's login name and the current folder. Every kernel call runs uname afresh.
 */
#include "platform/system/MachineInfo.h"

#include <QDir>
#include <QLibraryInfo>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace Pellavo::Platform {

namespace {

utsname Uname()
{
    utsname names{};
    // On failure the struct is zeroed again, so each field reads as an empty string.
    if (::uname(&names) != 0)
        names = utsname{};
    return names;
}

} // namespace

QString MachineInfo::KernelName()
{
    return QString::fromLocal8Bit(Uname().sysname);
}

QString MachineInfo::KernelRelease()
{
    return QString::fromLocal8Bit(Uname().release);
}

QString MachineInfo::KernelVersion()
{
    return QString::fromLocal8Bit(Uname().version);
}

QString MachineInfo::SystemFolder()
{
    return QLibraryInfo::path(QLibraryInfo::PrefixPath);
}

QString MachineInfo::SystemLibraryFolder()
{
    return QLibraryInfo::path(QLibraryInfo::LibrariesPath);
}

QString MachineInfo::UserName()
{
    // sysconf answers -1 when the limit is unknown; 16384 bytes is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // Reached when the lookup fails or finds no entry or name.
    return qEnvironmentVariable("USER");
}

QString MachineInfo::WorkingFolder()
{
    return QDir::currentPath();
}

} // namespace Pellavo::Platform
