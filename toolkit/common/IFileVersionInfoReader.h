#pragma once

// Reads the version of an executable file.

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

} // namespace Corvex::Common
