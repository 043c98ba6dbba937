#pragma once

// Linux executables carry no version resource, so the running program answers with the
// version it was built with and every other file has none.

#include "toolkit/common/IFileVersionInfoReader.h"

#include <QString>

namespace Corvex::Common {

class WindowsFileVersionInfoReader final : public IFileVersionInfoReader
{
public:
    bool ReadFileVersion(const QString& path, FileVersion& version) override;
    bool ReadFileVersion(const wchar_t* path, FileVersion& version) override;

    /** The version of this build, from the project's version. */
    static FileVersion BuiltVersion();
};

} // namespace Corvex::Common
