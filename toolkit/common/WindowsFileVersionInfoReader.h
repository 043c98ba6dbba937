#pragma once

// Reads the version of an executable file. Linux executables carry no version resource, so
// the running program answers with the version it was built with and every other file has none.

#include "toolkit/common/FileVersion.h"

#include <QString>

namespace Corvex::Common {

class IFileVersionInfoReader
{
public:
    virtual ~IFileVersionInfoReader() = default;

    /** Fills version and answers true when the file has a version; else leaves it as it was. */
    virtual bool ReadFileVersion(const QString& path, FileVersion& version) = 0;
    /** The same for a NUL-terminated wide path. */
    virtual bool ReadFileVersion(const wchar_t* path, FileVersion& version) = 0;
};

class WindowsFileVersionInfoReader final : public IFileVersionInfoReader
{
public:
    bool ReadFileVersion(const QString& path, FileVersion& version) override;
    bool ReadFileVersion(const wchar_t* path, FileVersion& version) override;

    /** The version of this build, from the project's version. */
    static FileVersion BuiltVersion();
};

} // namespace Corvex::Common
