/*
 * Reports a version only for the running executable. A path is resolved to its canonical form and
 * compared with that of /proc/self/exe; on a match, the version compiled in through the
 * PELLAVO_VERSION macros is reported. Any other file reports none and leaves version untouched.
 */
#include "toolkit/common/WindowsFileVersionInfoReader.h"

#include <QFileInfo>

namespace Corvex::Common {

namespace {

QString RunningExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

FileVersion WindowsFileVersionInfoReader::BuiltVersion()
{
    FileVersion version;
    version.Major = PELLAVO_VERSION_MAJOR;
    version.Minor = PELLAVO_VERSION_MINOR;
    version.Release = PELLAVO_VERSION_PATCH;
    version.Build = PELLAVO_VERSION_TWEAK;
    return version;
}

bool WindowsFileVersionInfoReader::ReadFileVersion(const QString& path, FileVersion& version)
{
    const std::wstring wide = path.toStdWString();
    return ReadFileVersion(wide.c_str(), version);
}

bool WindowsFileVersionInfoReader::ReadFileVersion(const wchar_t* path, FileVersion& version)
{
    if (path == nullptr || *path == L'\0')
        return false;
    const QString canonical = QFileInfo(QString::fromWCharArray(path)).canonicalFilePath();
    // A path that cannot be resolved has an empty canonical name and is refused before the
    // comparison.
    if (canonical.isEmpty() || canonical != RunningExecutable())
        return false;
    version = BuiltVersion();
    return true;
}

} // namespace Corvex::Common
